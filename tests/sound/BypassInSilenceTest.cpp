// Bypass switched on and off while nothing plays, then a note: the change fade runs its
// course in the silence, so the note comes out as from a plug-in that was never bypassed,
// from its first sample and at every block size. Bypass switched off while a note plays
// still fades the dry copy out and the amplifier in, without a step.
#include "BundleRender.h"
#include "SoundTest.h"

#include "params/ParameterIds.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace keltor::test {
namespace {

constexpr double kRate = 48000.0;
constexpr double kNoteLength = 0.3;
constexpr std::size_t kWindow = 240; // 5 ms
constexpr std::size_t kFade = 480;   // the change fade's 10 ms

std::size_t at(double seconds)
{
    return static_cast<std::size_t>(std::llround(seconds * kRate));
}

// Silence, except an optional early note (0 to 0.3 s) and the note at `noteAt`.
std::vector<double> silenceThenNote(double noteAt, bool earlyNote)
{
    const std::vector<double> note = steadyNote(at(kNoteLength), kRate, 220.0, 0.1);
    std::vector<double> x(at(noteAt + kNoteLength), 0.0);
    std::copy(note.begin(), note.end(), x.begin() + static_cast<std::ptrdiff_t>(at(noteAt)));
    if (earlyNote) {
        std::copy(note.begin(), note.end(), x.begin());
    }
    return x;
}

// The sizes of `pattern`, repeated over `length` samples, with a block also starting at
// every one of `cuts` (as a host that splits its blocks at automation points sends them).
std::vector<int32_t> blocksCutAt(const std::vector<int32_t>& pattern, std::vector<std::size_t> cuts, std::size_t length)
{
    std::sort(cuts.begin(), cuts.end());
    std::vector<int32_t> blocks;
    std::size_t done = 0;
    std::size_t next = 0;
    while (done < length) {
        std::size_t size = static_cast<std::size_t>(pattern[blocks.size() % pattern.size()]);
        while (next < cuts.size() && cuts[next] <= done) {
            ++next;
        }
        if (next < cuts.size()) {
            size = std::min(size, cuts[next] - done);
        }
        size = std::min(size, length - done);
        blocks.push_back(static_cast<int32_t>(size));
        done += size;
    }
    return blocks;
}

const std::vector<std::vector<int32_t>> kBlockPatterns = {{1}, {7}, {333}, {512}, {4096}, {333, 7, 1024, 64, 1}};

struct SilenceCase {
    const char* name;
    bool bypassedAtStart;
    double bypassOn; // seconds; below 0: no change
    double bypassOff;
    double noteAt;
    bool earlyNote; // a note before Bypass goes on, its tails still ringing then
    bool stereoOutput;
};

void PrintTo(const SilenceCase& c, std::ostream* os)
{
    *os << c.name;
}

class BypassInSilenceTest : public SoundTestWithParam<SilenceCase> {
protected:
    Take takeFor(const SilenceCase& c, bool doublePrecision, bool withBypass) const
    {
        Take take;
        take.rate = kRate;
        take.doublePrecision = doublePrecision;
        take.stereoOutput = c.stereoOutput;
        take.input = silenceThenNote(c.noteAt, withBypass && c.earlyNote);
        if (withBypass) {
            if (c.bypassedAtStart) {
                take.settings = {{Bypass, 1.0}};
            }
            if (c.bypassOn >= 0.0) {
                take.changes.push_back({static_cast<int64_t>(at(c.bypassOn)), Bypass, 1.0});
            }
            take.changes.push_back({static_cast<int64_t>(at(c.bypassOff)), Bypass, 0.0});
        }
        return take;
    }
};

// Against a plug-in that was never bypassed and heard nothing before the note. The note's
// 5 ms windows have the fresh start's level (a fade left pending would give 0.38 and 0.80
// in the first two). With blocks cut where the changes fall, the note is the fresh start's
// to the rounding of the block cuts. With blocks that move the changes to their block's
// start, the bypassed stretch changes length, and the cabinet's eighth-rate grid, which
// counts the samples the chain passes or skips but not bypassed ones, meets the note on
// another phase: a difference near -88 dBFS, bounded here at -80 dBFS.
TEST_P(BypassInSilenceTest, FirstNoteAfterBypassOffInSilenceSoundsAsFromAFreshStart)
{
    const SilenceCase& c = GetParam();
    const std::vector<std::size_t> cuts = {c.bypassOn >= 0.0 ? at(c.bypassOn) : 0, at(c.bypassOff), at(c.noteAt)};
    for (bool doublePrecision : {false, true}) {
        const char* precision = doublePrecision ? "double" : "float";
        for (const std::vector<int32_t>& pattern : kBlockPatterns) {
            for (bool cutAtChanges : {true, false}) {
                Take fresh = takeFor(c, doublePrecision, false);
                Take bypassed = takeFor(c, doublePrecision, true);
                fresh.blocks = cutAtChanges ? blocksCutAt(pattern, cuts, fresh.input.size()) : pattern;
                bypassed.blocks = fresh.blocks;
                const TakeOutput reference = playTake(*module, fresh);
                const TakeOutput out = playTake(*module, bypassed);
                ASSERT_FALSE(reference.left.empty());
                ASSERT_EQ(out.left.size(), reference.left.size());
                const std::size_t begin = at(c.noteAt) + reference.latency.back();
                for (std::size_t w = 0; w < 8; ++w) {
                    const std::size_t from = begin + w * kWindow;
                    const double expected = rms(reference.left, from, from + kWindow);
                    ASSERT_GT(expected, 1e-3);
                    EXPECT_NEAR(rms(out.left, from, from + kWindow) / expected, 1.0, 1e-4)
                        << precision << ", blocks of " << pattern.front() << (cutAtChanges ? " cut at the changes" : "")
                        << ", 5 ms window " << w;
                }
                const double bound = !cutAtChanges ? -80.0 : doublePrecision ? -250.0 : -100.0;
                EXPECT_LT(decibels(largestDifference(out, reference, at(c.noteAt) - kWindow)), bound)
                    << precision << ", blocks of " << pattern.front() << (cutAtChanges ? " cut at the changes" : "");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BypassInSilenceTest,
    ::testing::Values(SilenceCase {"BypassedFromTheStart", true, -1.0, 0.2, 0.5, false, true},
                      SilenceCase {"OnAndOffAfterTheChainFellIdle", false, 0.2, 0.4, 0.6, false, true},
                      SilenceCase {"OnAndOffMonoOutput", false, 0.2, 0.4, 0.6, false, false},
                      SilenceCase {"OnWhileTailsRing", false, 0.45, 0.6, 1.0, true, true},
                      // 50 ms after the change: a block of 4096 holds the bottom of the fade,
                      // the silence after it and the note.
                      SilenceCase {"NoteInTheBlockOfTheFadesBottom", true, -1.0, 0.2, 0.25, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

class BypassOffWhilePlayingTest : public SoundTest {};

// Bypassed from the start, switched off while a steady note plays: the dry copy fades to
// zero on the bottom sample, the amplifier fades in over the next 10 ms, no neighbouring
// samples differ by more than the larger of the dry and the amplified note's largest
// steps, and every block size gives the same output.
TEST_F(BypassOffWhilePlayingTest, BypassOffWhilePlayingStillCrossfadesWithoutAStep)
{
    const std::size_t change = at(0.7);
    const std::size_t bottom = change + kFade - 1;
    for (bool doublePrecision : {false, true}) {
        const char* precision = doublePrecision ? "double" : "float";
        Take take;
        take.rate = kRate;
        take.doublePrecision = doublePrecision;
        take.settings = {{Bypass, 1.0}};
        take.input = steadyNote(at(1.0), kRate, 220.0, 0.1);
        take.changes = {{static_cast<int64_t>(change), Bypass, 0.0}};
        take.blocks = blocksCutAt({4096}, {change}, take.input.size());
        const TakeOutput reference = playTake(*module, take);
        ASSERT_FALSE(reference.left.empty());
        for (const std::vector<int32_t>& pattern : kBlockPatterns) {
            take.blocks = blocksCutAt(pattern, {change}, take.input.size());
            const TakeOutput out = playTake(*module, take);
            ASSERT_EQ(out.left.size(), reference.left.size());
            for (const std::vector<double>* channel : {&out.left, &out.right}) {
                // The larger of the dry note's and the amplified note's steady steps.
                const double steady =
                    std::max(largestStep(*channel, at(0.3), change), largestStep(*channel, at(0.8), at(1.0)));
                ASSERT_GT(steady, 1e-4);
                EXPECT_LT(decibels(largestStep(*channel, change, change + 4 * kFade)) - decibels(steady), 1.5)
                    << precision << ", blocks of " << pattern.front();
                EXPECT_EQ((*channel)[bottom], 0.0) << precision << ", blocks of " << pattern.front();
                // The fade-in: its first 5 ms well below the level 10 ms after it ends.
                const double fadingIn = rms(*channel, bottom + 1, bottom + 1 + kWindow);
                const double after = rms(*channel, bottom + 2 * kFade, bottom + 2 * kFade + kWindow);
                ASSERT_GT(after, 1e-3);
                EXPECT_LT(fadingIn / after, 0.5) << precision << ", blocks of " << pattern.front();
            }
            EXPECT_LT(decibels(largestDifference(out, reference, 0)), doublePrecision ? -250.0 : -100.0)
                << precision << ", blocks of " << pattern.front() << " against 4096";
        }
    }
}

} // namespace
} // namespace keltor::test
