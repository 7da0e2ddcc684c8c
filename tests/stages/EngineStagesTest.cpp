// The engine's whole chain with its real stages at every supported rate: gate, cabinet,
// spread and room are set up by the engine and the output is a finite, stereo, non-silent
// signal for blocks of any length.
#include "StageTestSupport.h"

#include "dsp/engine/CKeltorDSP.h"
#include "dsp/engine/RunFlags.h"
#include "dsp/engine/ScanInputSilence.h"
#include "params/ParameterIds.h"
#include "params/ParameterTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace keltor::test {
namespace {

// The test builds a fresh engine for each of these rates, so nothing carries over from one rate to
// the next.
constexpr int32_t kSupportedRates[] = {44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000, 705600, 768000};
// allocateBuffers gets this as the largest block, and every block length in the test is at most
// this value.
constexpr int32_t kMaxBlock = 512;

template <typename T>
class Engine {
public:
    // values is declared before engine, so it is already zero-initialised when the engine receives
    // pointers into it. The body then fills every parameter's default and applies each one in id
    // order.
    Engine() : engine(values.data(), values.data() + kFirstSettingId)
    {
        for (int32_t id = Bypass; id < kParameterCount; ++id) {
            values[static_cast<std::size_t>(id)] = ParameterTable[static_cast<std::size_t>(id)].defaultValue;
        }
        // Language is forced to 0 after the defaults are copied, overriding its table default
        // before any parameter is applied.
        values[Language] = 0.0;
        for (int32_t id = Bypass; id < kParameterCount; ++id) {
            engine.applyParameter(id);
        }
    }

    // The rate is set before allocation. clear runs before and after allocateBuffers, so pending
    // changes are applied and stage states are reset on both sides of the allocation.
    void setUp(int32_t rate)
    {
        engine.setSampleRate(rate);
        clear();
        engine.allocateBuffers(kMaxBlock);
        clear();
    }

    void clear() noexcept
    {
        engine.applyPendingChanges();
        engine.resetStageStates();
        // The engine starts out marked idle. The test later checks that real signal clears this
        // bit.
        runFlags |= RunFlags::ChainIdle;
    }

    // Mono in, stereo out.
    void run(const T* in, T* left, T* right, int32_t count) noexcept
    {
        // The mask keeps only the ChainIdle bit of the previous block and drops every other flag.
        // Channel 1 is then preset silent before the input scan runs on the mono buffer given as
        // both channels.
        runFlags &= RunFlags::ChainIdle;
        runFlags |= RunFlags::Channel1Silent;
        const std::array<const T*, 2> inputs{in, in};
        scanInputSilence(&runFlags, inputs.data(), count, 0);
        const std::array<T*, 2> outputs{left, right};
        engine.processInput(left, inputs.data(), count, false);
        engine.processChain(left, count, &runFlags);
        engine.processOutput(outputs.data(), count, true, &runFlags);
    }

    std::array<double, kParameterCount> values{};
    CKeltorDSP<T> engine;
    uint64_t runFlags = 0;
};

template <typename T>
class EngineStagesTest : public ::testing::Test {};

TYPED_TEST_SUITE(EngineStagesTest, SampleTypes);

TYPED_TEST(EngineStagesTest, ChainRunsWithItsRealStagesAtEverySupportedRate)
{
    using T = TypeParam;
    const int32_t blocks[] = {kMaxBlock, 1, 37, 200, 7, kMaxBlock, 64};
    for (int32_t rate : kSupportedRates) {
        auto engine = std::make_unique<Engine<T>>();
        engine->setUp(rate);
        // Each rate gets 0.2 s of input; at 48000 Hz that is 9600 samples.
        const auto total = static_cast<std::size_t>(rate / 5);
        const auto in = sine<T>(total, 220.0, rate, 0.2);
        std::vector<T> left(total);
        std::vector<T> right(total);
        std::size_t pos = 0;
        for (std::size_t b = 0; pos < total; ++b) {
            // The block lengths cycle, and the last block is cut to what remains: at 44100 Hz,
            // 8820 samples end in a block of 68.
            const auto count = std::min<std::size_t>(static_cast<std::size_t>(blocks[b % std::size(blocks)]), total - pos);
            engine->run(in.data() + pos, left.data() + pos, right.data() + pos, static_cast<int32_t>(count));
            pos += count;
        }
        double difference = 0.0;
        for (std::size_t i = 0; i < total; ++i) {
            ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << rate << " sample " << i;
            // Only the second half is measured for stereo difference and level, after the start of
            // the chain has passed.
            if (i >= total / 2) {
                difference = std::max(difference, std::abs(static_cast<double>(left[i]) - right[i]));
            }
        }
        EXPECT_GT(rms(left, total / 2, total), 1e-3) << rate;
        EXPECT_GT(difference, 1e-4) << rate; // the spread widens the stereo image
        EXPECT_EQ(engine->runFlags & RunFlags::ChainIdle, 0U) << rate;
    }
}

} // namespace
} // namespace keltor::test
