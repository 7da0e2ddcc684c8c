// Odd and varying block lengths give the output of long blocks through the real processor
// in the built bundle, at several rates, Up Sampling and SRC Phase values. The signal
// starts on an exact zero (a first block of one sample is silent) and pauses long enough
// for the whole chain to fall idle, so that silent blocks are skipped and the resamplers'
// grid must follow the signal, not the blocks.
#include "BundleRender.h"
#include "SoundTest.h"

#include "params/ParameterIds.h"

#include <cmath>
#include <numbers>
#include <string>

namespace keltor::test {
namespace {

constexpr double kPauseStart = 0.3;
constexpr double kPauseEnd = 3.3;
constexpr double kLength = 3.6;

struct BlockPattern {
    const char* name;
    std::vector<int32_t> sizes; // repeated
};

const BlockPattern kPatterns[] = {
    {"odd and varying", {1, 7, 512, 13, 333, 64, 2, 511, 100}},
    {"odd", {441}},
    {"short", {3, 16, 1, 9, 16, 5}},
};

// A 441 Hz tone plus white noise (which reaches every band edge, where a shifted grid of
// kept or stuffed samples would show), silent in the pause. Sample 0 is 0.
std::vector<double> tonePlusNoise(double rate)
{
    const auto n = static_cast<std::size_t>(kLength * rate);
    std::vector<double> x(n, 0.0);
    uint32_t noise = 12345U;
    for (std::size_t i = 1; i < n; ++i) {
        noise = noise * 1664525U + 1013904223U;
        const double white = static_cast<double>(noise >> 8) / 16777216.0 - 0.5;
        const double t = static_cast<double>(i) / rate;
        const bool pause = t >= kPauseStart && t < kPauseEnd;
        x[i] = pause ? 0.0 : 0.3 * std::sin(2.0 * std::numbers::pi * 441.0 * t) + 0.2 * white;
    }
    return x;
}

struct CutCase {
    double rate;
    double upSampling;
    double srcPhase;
};

class BlockCutTest : public SoundTestWithParam<CutCase> {};

TEST_P(BlockCutTest, OddAndVaryingBlocksGiveTheOutputOfLongBlocks)
{
    const CutCase& c = GetParam();
    for (bool doublePrecision : {false, true}) {
        Take take;
        take.rate = c.rate;
        take.doublePrecision = doublePrecision;
        take.settings = {{UpSampling, c.upSampling}, {SrcPhase, c.srcPhase}, {Ambience, 0.0}};
        take.input = tonePlusNoise(c.rate);
        take.blocks = {4096};
        const TakeOutput whole = playTake(*module, take);
        ASSERT_FALSE(whole.left.empty());
        // The chain fell idle in the pause, and the signal came back after it.
        const auto at = [&](double seconds) { return static_cast<std::size_t>(seconds * c.rate); };
        EXPECT_EQ(largestStep(whole.left, at(kPauseEnd - 0.2), at(kPauseEnd)), 0.0);
        ASSERT_GT(largestStep(whole.left, at(kPauseEnd), whole.left.size()), 1e-3);
        for (const BlockPattern& pattern : kPatterns) {
            take.blocks = pattern.sizes;
            const TakeOutput split = playTake(*module, take);
            ASSERT_EQ(split.left.size(), whole.left.size());
            // Up to the end of the pause: the take's first blocks (the first one holds a single
            // silent sample), the tone, its tails into the pause and the idle chain.
            const std::size_t pauseEnd = at(kPauseEnd);
            double worstBefore = 0.0;
            double worst = 0.0;
            std::size_t where = 0;
            for (std::size_t i = 0; i < whole.left.size(); ++i) {
                const double d = std::max(std::abs(split.left[i] - whole.left[i]), std::abs(split.right[i] - whole.right[i]));
                if (i < pauseEnd) {
                    worstBefore = std::max(worstBefore, d);
                }
                if (d > worst) {
                    worst = d;
                    where = i;
                }
            }
            const char* precision = doublePrecision ? "double, " : "float, ";
            EXPECT_LT(decibels(worstBefore), doublePrecision ? -150.0 : -70.0)
                << precision << pattern.name << " blocks, before the end of the pause";
            // The whole take, the wake after the pause included: the cabinet's eighth-rate grid
            // has moved on through the idle chain as through one long block. In float, rounding
            // differences (the convolvers run direct or transformed by block length) grow to
            // near -95 dBFS; a grid that stood still in the pause shows near -90 dBFS in either
            // precision.
            EXPECT_LT(decibels(worst), doublePrecision ? -140.0 : -90.0)
                << precision << pattern.name << " blocks, at " << static_cast<double>(where) / c.rate << " s";
        }
    }
}

std::vector<CutCase> cutCases()
{
    std::vector<CutCase> cases;
    for (double rate : {44100.0, 96000.0, 192000.0}) {
        for (double upSampling : {0.0, 2.0, 3.0}) {
            for (double srcPhase : {0.0, 1.0}) {
                cases.push_back({rate, upSampling, srcPhase});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rates, BlockCutTest, ::testing::ValuesIn(cutCases()), [](const auto& info) {
    return std::to_string(static_cast<int>(info.param.rate)) + "HzUpSampling" +
           std::to_string(static_cast<int>(info.param.upSampling)) + "Phase" +
           std::to_string(static_cast<int>(info.param.srcPhase));
});

} // namespace
} // namespace keltor::test
