// Resampler 2 hands the post stage exactly the post-rate samples of each block, whatever
// the block lengths. (That odd and varying blocks give the output of long blocks is tested
// through the processor in the built bundle: tests/sound/BlockCutTest.cpp.)
#include "EngineProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace keltor::test {
namespace {

const std::vector<int32_t> kOddAndVarying = {1, 7, 512, 13, 333, 64, 2, 511, 100};

template <typename T>
class BlockSizeTest : public ::testing::Test {};

TYPED_TEST_SUITE(BlockSizeTest, SampleTypes);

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
        const std::vector<int32_t>& sizes = kOddAndVarying;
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
