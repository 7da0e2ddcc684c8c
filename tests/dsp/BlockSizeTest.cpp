// Odd and varying block lengths give the output of one long block through the engine's
// own path (the probe effect in the amplifier's slot) at every supported rate, Up Sampling
// and SRC Phase. The signal starts on an exact zero (a first block of one sample is
// silent and skipped) and pauses long enough for the chain to fall idle and its silent
// blocks to be skipped (skipSilentBlock), so the resamplers' grid must follow the signal,
// not the blocks.
#include "EngineProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <type_traits>
#include <vector>

namespace keltor::test {
namespace {

constexpr int32_t kSupportedRates[] = {44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000, 705600, 768000};
constexpr int32_t kLength = 12000;
constexpr int32_t kPauseStart = 4000;
constexpr int32_t kPauseEnd = 9000;

struct BlockPattern {
    const char* name;
    std::vector<int32_t> sizes; // repeated
    int32_t maxBlock;
};

const BlockPattern kPatterns[] = {
    {"odd and varying", {1, 7, 512, 13, 333, 64, 2, 511, 100}, 512},
    {"odd", {441}, 441},
    // Blocks this short switch the resamplers' convolvers to their direct form (all but
    // the widest interpolations).
    {"short", {3, 16, 1, 9, 16, 5}, 16},
};

// A 441 Hz tone plus white noise (which reaches every band edge, where a shifted grid of
// kept or stuffed samples would show), silent from kPauseStart to kPauseEnd. Sample 0 is 0.
std::vector<double> testSignal()
{
    std::vector<double> x(kLength, 0.0);
    uint32_t noise = 12345U;
    for (int32_t n = 1; n < kLength; ++n) {
        noise = noise * 1664525U + 1013904223U;
        const double white = static_cast<double>(noise >> 8) / 16777216.0 - 0.5;
        const bool pause = n >= kPauseStart && n < kPauseEnd;
        const double tone = 0.3 * std::sin(2.0 * std::numbers::pi * 441.0 * n / 48000.0);
        x[static_cast<std::size_t>(n)] = pause ? 0.0 : tone + 0.2 * white;
    }
    return x;
}

template <typename T>
std::vector<T> render(int32_t rate, double upSampling, double srcPhase, const std::vector<int32_t>& sizes,
                      int32_t maxBlock)
{
    EngineHarness<T> harness(true);
    harness.isolateEnginePath();
    harness.set(UpSampling, upSampling);
    harness.set(SrcPhase, srcPhase);
    harness.setUp(rate, maxBlock);
    const std::vector<double> x = testSignal();
    std::vector<T> in(x.begin(), x.end());
    std::vector<T> out(in.size());
    int32_t position = 0;
    for (std::size_t index = 0; position < kLength; ++index) {
        const int32_t count = std::min(sizes[index % sizes.size()], kLength - position);
        harness.runBlock(in.data() + position, nullptr, out.data() + position, nullptr, count);
        position += count;
    }
    return out;
}

template <typename T>
class BlockSizeTest : public ::testing::Test {};

TYPED_TEST_SUITE(BlockSizeTest, SampleTypes);

TYPED_TEST(BlockSizeTest, OddAndVaryingBlocksGiveTheOutputOfOneLongBlock)
{
    using T = TypeParam;
    for (int32_t rate : kSupportedRates) {
        for (double upSampling : {0.0, 1.0, 2.0, 3.0}) {
            for (double srcPhase : {0.0, 1.0}) {
                const std::vector<T> whole = render<T>(rate, upSampling, srcPhase, {kLength}, kLength);
                double peak = 0.0;
                for (T sample : whole) {
                    peak = std::max(peak, std::abs(static_cast<double>(sample)));
                }
                ASSERT_GT(peak, 0.1) << rate;
                // The signal comes back after the pause.
                const auto last = static_cast<std::size_t>(kLength - 1);
                ASSERT_NE(static_cast<double>(whole[last]) + static_cast<double>(whole[last - 1]), 0.0);
                const double tolerance = peak * (std::is_same_v<T, float> ? 1e-5 : 1e-12);
                for (const BlockPattern& pattern : kPatterns) {
                    const std::vector<T> split = render<T>(rate, upSampling, srcPhase, pattern.sizes, pattern.maxBlock);
                    for (int32_t n = 0; n < kLength; ++n) {
                        ASSERT_NEAR(split[static_cast<std::size_t>(n)], whole[static_cast<std::size_t>(n)], tolerance)
                            << rate << " Hz, Up Sampling " << upSampling << ", SRC Phase " << srcPhase << ", "
                            << pattern.name << " blocks, sample " << n;
                    }
                }
            }
        }
    }
}

// Resampler 2 delivers one sample more or fewer than count/M when a block is not a multiple
// of the host-to-post ratio: the post stage gets exactly the post-rate samples that fall in
// each block, so over the run it sees every one of them once.
TYPED_TEST(BlockSizeTest, PostStageTakesTheSamplesResampler2Delivers)
{
    using T = TypeParam;
    for (int32_t rate : {88200, 96000, 176400, 384000, 768000}) {
        EngineHarness<T> harness(true);
        harness.isolateEnginePath();
        harness.set(UpSampling, 3.0);
        harness.setUp(rate, 512);
        auto& probe = harness.engine.probe;
        const int32_t ratio = rate / harness.engine.domainRates[PostDomain].requested;
        ASSERT_GT(ratio, 1) << rate;
        const std::vector<int32_t> sizes = kPatterns[0].sizes;
        int32_t position = 0;
        for (std::size_t index = 0; position < 5000; ++index) {
            const int32_t count = sizes[index % sizes.size()];
            const auto block = constantBlock<T>(static_cast<std::size_t>(count), T(0.25));
            probe.calls.clear();
            harness.runMono(block);
            // Post-rate samples on the grid (every ratio-th host sample from the first one).
            const int32_t expected = (position + count + ratio - 1) / ratio - (position + ratio - 1) / ratio;
            ASSERT_EQ(probe.count(FxOp::ProcessPost), 1U) << rate;
            EXPECT_EQ(probe.calls[probe.indexOf(FxOp::ProcessPost)].first, expected)
                << rate << " Hz, block of " << count << " at " << position;
            position += count;
        }
    }
}

} // namespace
} // namespace keltor::test
