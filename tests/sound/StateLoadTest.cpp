// A state loaded while the plug-in plays (a session or preset load in a running host) and
// followed by silence: the amplifier's rebuild completes while nothing sounds, so the first
// note afterwards comes out at full level from its first sample, as from a fresh start.
#include "BundleRender.h"
#include "SoundTest.h"

#include "params/ChannelMode.h"
#include "params/ParameterIds.h"

#include <cmath>

namespace keltor::test {
namespace {

constexpr double kRate = 48000.0;

std::size_t at(double seconds)
{
    return static_cast<std::size_t>(seconds * kRate);
}

// A note until 0.7 s, silence, a note from `noteAt` on for 0.6 s.
std::vector<double> twoNotes(double noteAt)
{
    std::vector<double> x = steadyNote(at(noteAt + 0.6), kRate, 220.0, 0.1);
    for (std::size_t i = at(0.7); i < at(noteAt); ++i) {
        x[i] = 0.0;
    }
    return x;
}

struct LoadCase {
    const char* name;
    std::vector<std::pair<int32_t, double>> loaded; // changes the loaded state makes
};

class StateLoadTest : public SoundTestWithParam<LoadCase> {};

TEST_P(StateLoadTest, FirstNoteAfterALoadAndSilenceStartsAtFullLevel)
{
    // Loaded while the tails still ring, and after the chain fell idle; 2 s of silence
    // follow each load.
    for (const auto& [loadAt, doublePrecision] :
         {std::pair {1.0, false}, std::pair {1.0, true}, std::pair {4.0, false}, std::pair {4.0, true}}) {
        const double noteAt = loadAt + 2.0;
        Take take;
        take.rate = kRate;
        take.doublePrecision = doublePrecision;
        take.input = twoNotes(noteAt);
        StateItems loaded = takeState(take);
        for (const auto& [id, plain] : GetParam().loaded) {
            loaded[static_cast<std::size_t>(id)] = plain;
        }
        take.loads = {{static_cast<int64_t>(at(loadAt)), loaded}};
        const TakeOutput out = playTake(*module, take);
        ASSERT_FALSE(out.left.empty());
        // The same note from a plug-in that started with the loaded state.
        Take fresh = take;
        fresh.loads.clear();
        fresh.settings = GetParam().loaded;
        const TakeOutput reference = playTake(*module, fresh);
        ASSERT_FALSE(reference.left.empty());
        for (double start : {noteAt, noteAt + 0.05, noteAt + 0.3}) {
            const double level = rms(out.left, at(start), at(start + 0.02));
            const double expected = rms(reference.left, at(start), at(start + 0.02));
            ASSERT_GT(expected, 1e-3);
            EXPECT_NEAR(decibels(level), decibels(expected), 1.0)
                << (doublePrecision ? "double" : "float") << ", loaded at " << loadAt << " s, 20 ms from " << start
                << " s";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Loads, StateLoadTest,
                         ::testing::Values(LoadCase {"SameValues", {}},
                                           LoadCase {"ChannelModeChanged", {{ChMode, 7.0}}},
                                           LoadCase {"ResistorChanged", {{R1, 3.0}}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace keltor::test
