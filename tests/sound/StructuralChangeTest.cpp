// A structural change (Ch.Mode, Up Sampling, SRC Phase, Input Source) while a note
// sounds: the output fades out, switches at the bottom sample and fades in, so the
// change leaves no step, with the room and the stereo spread running or not, and the
// output does not depend on how the host cuts blocks around it.
#include "BundleRender.h"
#include "SoundTest.h"

#include "params/ChannelMode.h"
#include "params/ParameterIds.h"

#include <array>
#include <cmath>

namespace keltor::test {
namespace {

constexpr double kRate = 48000.0;
constexpr int64_t kChangeAt = 8 * 4096;       // after the set-up's 0.5 s output rise; every block size divides it
constexpr int64_t kLength = kChangeAt + 4096 * 3;
constexpr double kNoteDb = -30.0;

struct ChangeCase {
    const char* name;
    int32_t id;
    double from;
    double to;
    double ambience;
    bool stereoOutput;
};

constexpr std::array<ChangeCase, 7> kCases = {{
    {"Ch.Mode Jump to Ch.High, Ambience 10", ChMode, 4.0, 7.0, 10.0, true},
    {"Up Sampling 2 to 1, Ambience 2", UpSampling, 2.0, 1.0, 2.0, true},
    {"Up Sampling 2 to 3, room off", UpSampling, 2.0, 3.0, 0.0, true},
    {"SRC Phase to Linear, room off", SrcPhase, 0.0, 1.0, 0.0, true},
    {"SRC Phase to Linear, Ambience 2, mono output", SrcPhase, 0.0, 1.0, 2.0, false},
    {"Input Source Left to Right, Ambience 2", InputSource, 0.0, 1.0, 2.0, true},
    {"Input Source Left to Sum, Ambience 10, mono output", InputSource, 0.0, 3.0, 10.0, false},
}};

class StructuralChangeSoundTest : public SoundTest {};

Take takeFor(const ChangeCase& c, int32_t block, bool doublePrecision)
{
    Take take;
    take.rate = kRate;
    take.blocks = {block};
    take.doublePrecision = doublePrecision;
    take.stereoOutput = c.stereoOutput;
    take.settings = {{Ambience, c.ambience}, {c.id, c.from}};
    take.input = steadyNote(kLength, kRate, 220.0, std::pow(10.0, kNoteDb / 20.0));
    take.changes = {{kChangeAt, c.id, c.to}};
    return take;
}

class StructuralChangeTest : public SoundTestWithParam<ChangeCase> {};

// No neighbouring samples around the change differ by more than the largest step of the
// steady note before it (a fade only scales the note down), and blocks of 1 to 4096
// samples give the same output.
TEST_P(StructuralChangeTest, ChangeLeavesNoStepAtAnyBlockSize)
{
    const ChangeCase& c = GetParam();
    const auto change = static_cast<std::size_t>(kChangeAt);
    const auto steadyFrom = static_cast<std::size_t>(0.55 * kRate);
    const auto window = static_cast<std::size_t>(0.1 * kRate);
    for (bool doublePrecision : {false, true}) {
        const TakeOutput reference = playTake(*module, takeFor(c, 4096, doublePrecision));
        ASSERT_FALSE(reference.left.empty());
        for (int32_t block : {1, 64, 512, 1024, 4096}) {
            const TakeOutput out = block == 4096 ? reference : playTake(*module, takeFor(c, block, doublePrecision));
            ASSERT_FALSE(out.left.empty());
            for (const std::vector<double>* channel : {&out.left, &out.right}) {
                const double steady = largestStep(*channel, steadyFrom, change);
                const double atChange = largestStep(*channel, change, change + window);
                ASSERT_GT(steady, 1e-4);
                EXPECT_LT(decibels(atChange) - decibels(steady), 1.5)
                    << (doublePrecision ? "double" : "float") << ", blocks of " << block;
            }
            EXPECT_LT(decibels(largestDifference(out, reference, change)), doublePrecision ? -200.0 : -100.0)
                << (doublePrecision ? "double" : "float") << ", blocks of " << block << " against 4096";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, StructuralChangeTest, ::testing::ValuesIn(kCases));

// Parameter changes that ride in the first block of signal after activation apply before
// it: nothing sounded yet, so there is nothing to fade out, and the block does not play
// 10 ms at the old settings.
TEST_F(StructuralChangeSoundTest, ChangesInTheFirstBlockApplyBeforeIt)
{
    for (const ChangeCase& c : kCases) {
        for (int32_t block : {512, 4096}) {
            Take changed = takeFor(c, block, false);
            changed.changes = {{0, c.id, c.to}};
            Take settled = takeFor(c, block, false);
            settled.settings.back().second = c.to;
            settled.changes.clear();
            const TakeOutput withChange = playTake(*module, changed);
            const TakeOutput fromStart = playTake(*module, settled);
            ASSERT_FALSE(withChange.left.empty());
            EXPECT_LT(decibels(largestDifference(withChange, fromStart, 0)), -100.0) << c.name << ", blocks of " << block;
        }
    }
}

} // namespace
} // namespace keltor::test
