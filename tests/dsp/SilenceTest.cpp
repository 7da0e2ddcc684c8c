// Silence handling: the input scan, the per-stage holds and the flush of every stage.
#include "EngineProbe.h"

#include <gtest/gtest.h>

#include <vector>

namespace keltor::test {
namespace {

// Block length in samples for most tests here; the main-stage hold test relies on two such blocks
// (512, then 1024) being the first count to reach its hold of 1000.
constexpr int32_t kBlock = 512;

// Empty fixture: TYPED_TEST_SUITE runs every test below once for each type in SampleTypes.
template <typename T>
class SilenceTest : public ::testing::Test {};

TYPED_TEST_SUITE(SilenceTest, SampleTypes);

TYPED_TEST(SilenceTest, InputScanMarksSilentChannelsBySource)
{
    using T = TypeParam;
    // In the case names the low InputSilent bit stands for the left channel and the next bit for
    // the right. hostFlags are bits already set before the scan, source picks Left, Right, Avg or
    // Sum by the order of the names, and expected is the InputSilent bits after the scan.
    struct Case {
        const char* name;
        uint64_t hostFlags;
        int32_t source;
        bool channel0Silent;
        bool channel1Silent;
        uint64_t expected;
    };
    // The cases show bits the host set winning over loud data, a silent chosen channel marking
    // both bits while a loud one leaves none even if the other is silent, Avg keeping only the
    // silent channel's own bit (2), and Sum keeping the host's left bit (1) when right is loud.
    const Case cases[] = {
        {"host marked both silent: no scan", 3, 0, false, false, 3},
        {"Left, left silent", 0, 0, true, false, 3},
        {"Left, left loud", 0, 0, false, true, 0},
        {"Left, host marked left silent", 1, 0, false, false, 3},
        {"Right, right silent, left loud", 0, 1, false, true, 3},
        {"Right, right loud", 0, 1, true, false, 0},
        {"Avg, one silent channel", 0, 2, false, true, 2},
        {"Sum, left marked silent, right loud", 1, 3, false, false, 1},
        {"Sum, both silent", 0, 3, true, true, 3},
    };
    for (const Case& c : cases) {
        std::vector<T> left(64, T(0));
        std::vector<T> right(64, T(0));
        // A single non-zero sample at the end of a block counts as signal.
        if (!c.channel0Silent) {
            // 1e-30 is still non-zero as a float, so the scan is shown to use no level threshold:
            // any non-zero sample is signal.
            left.back() = T(1e-30);
        }
        if (!c.channel1Silent) {
            right.back() = T(-0.5);
        }
        const T* channels[] = {left.data(), right.data()};
        // ChainIdle is set beforehand so the second check can show that the scan changes only the
        // InputSilent bits.
        uint64_t flags = c.hostFlags | RunFlags::ChainIdle;
        scanInputSilence(&flags, channels, 64, c.source);
        EXPECT_EQ(flags & RunFlags::InputSilent, c.expected) << c.name;
        EXPECT_NE(flags & RunFlags::ChainIdle, 0U) << c.name;
    }
}

// The main stage keeps running on silent input for its hold, is computed on the block on
// which the hold runs out, is cleared and snapped once there, and is skipped afterwards.
TYPED_TEST(SilenceTest, MainStageHoldsClearsOnceAndIsSkippedUntilSignalReturns)
{
    using T = TypeParam;
    EngineHarness<T> harness(true);
    auto& probe = harness.engine.probe;
    // With 512-sample blocks the hold counter reads 512 after the first silent block and 1024
    // after the second, the first count at or over 1000.
    probe.mainHold = 1000;
    harness.isolateEnginePath();
    harness.set(UpSampling, 0.0);
    harness.setUp(48000, kBlock);
    const auto signal = constantBlock<T>(kBlock, T(0.25));
    const auto silence = constantBlock<T>(kBlock, T(0));
    // One loud block first so the main stage starts active; clearing the record afterwards leaves
    // only the silent blocks' calls to count.
    harness.runMono(signal);
    ASSERT_FALSE(probe.holds[MainDomain].idle);
    probe.calls.clear();

    int clearedAt = -1;
    for (int b = 0; b < 20; ++b) {
        // Calls logged before this block, so the inner loop counts only what this block caused.
        const std::size_t before = probe.calls.size();
        harness.runMono(silence);
        std::size_t mainRuns = 0;
        std::size_t clears = 0;
        for (std::size_t k = before; k < probe.calls.size(); ++k) {
            mainRuns += probe.calls[k].op == FxOp::ProcessMain ? 1 : 0;
            clears += probe.calls[k].op == FxOp::ClearState && probe.calls[k].first == MainDomain ? 1 : 0;
        }
        // Until the clear, the stage must run on every silent block, including the one where the
        // clear happens. After it, neither a run nor another clear may appear.
        if (clearedAt < 0) {
            EXPECT_EQ(mainRuns, 1U) << "silent block " << b;
            if (clears == 1) {
                clearedAt = b;
                // Two silent blocks of 512 reach the hold of 1000.
                EXPECT_EQ(probe.holds[MainDomain].counter, 1024);
                EXPECT_TRUE(probe.holds[MainDomain].idle);
            }
        } else {
            EXPECT_EQ(mainRuns, 0U) << "silent block " << b;
            EXPECT_EQ(clears, 0U) << "silent block " << b;
        }
    }
    ASSERT_GE(clearedAt, 0);
    EXPECT_EQ(probe.count(FxOp::ClearState, MainDomain), 1U);
    EXPECT_EQ(probe.count(FxOp::SnapAll, MainDomain), 1U);
    // The snap must come right after the clear, with no other main-domain call between them.
    EXPECT_EQ(probe.indexOf(FxOp::SnapAll, MainDomain), probe.indexOf(FxOp::ClearState, MainDomain) + 1);
    EXPECT_NE(harness.runFlags & RunFlags::ChainIdle, 0U);

    probe.calls.clear();
    // Returning signal restarts the stage without another clear and resets the hold counter to 0.
    harness.runMono(signal);
    EXPECT_EQ(probe.count(FxOp::ProcessMain), 1U);
    EXPECT_EQ(probe.count(FxOp::ClearState), 0U);
    EXPECT_FALSE(probe.holds[MainDomain].idle);
    EXPECT_EQ(probe.holds[MainDomain].counter, 0);
}

// The pre and post stages hold 0 samples: idle at the end of the first silent block they
// compute, cleared there once, skipped from the next.
TYPED_TEST(SilenceTest, PreAndPostStagesGoIdleAtTheEndOfTheirFirstSilentBlock)
{
    using T = TypeParam;
    const auto silence = constantBlock<T>(kBlock, T(0));
    for (FxOp stage : {FxOp::ProcessPre, FxOp::ProcessPost}) {
        // A fresh harness for each stage, so each stage winds down from the same loud start.
        const int32_t domain = stage == FxOp::ProcessPre ? PreDomain : PostDomain;
        EngineHarness<T> fresh(true);
        fresh.setUp(48000, kBlock);
        fresh.runMono(constantBlock<T>(kBlock, T(1)));
        auto& recorder = fresh.engine.probe;
        bool cleared = false;
        for (int b = 0; b < 10; ++b) {
            const std::size_t before = recorder.calls.size();
            fresh.runMono(silence);
            std::size_t runs = 0;
            std::size_t clears = 0;
            for (std::size_t k = before; k < recorder.calls.size(); ++k) {
                runs += recorder.calls[k].op == stage ? 1 : 0;
                clears += recorder.calls[k].op == FxOp::ClearState && recorder.calls[k].first == domain ? 1 : 0;
            }
            if (cleared) {
                EXPECT_EQ(runs, 0U) << domain << " block " << b;
            } else {
                EXPECT_EQ(runs, 1U) << domain << " block " << b;
                cleared = clears == 1;
                // At each block before the clear, idle must equal whether this block cleared, so
                // the stage never reports idle without having been cleared.
                EXPECT_EQ(recorder.holds[static_cast<std::size_t>(domain)].idle, cleared);
            }
        }
        EXPECT_TRUE(cleared) << domain;
        EXPECT_EQ(recorder.count(FxOp::ClearState, domain), 1U) << domain;
    }
}

// The host-rate filters play out the DC blocker's tail for 0.3 s, then clear, so that no
// stale memory starts the next note.
TYPED_TEST(SilenceTest, HostRateFiltersPlayOutTheirTailThenClear)
{
    using T = TypeParam;
    EngineHarness<T> harness;
    // At 96 kHz, 0.3 s is 28800 samples, 56.25 blocks of 512, so at least 57 silent blocks must
    // pass before the hold at index 3 goes idle.
    harness.setUp(96000, kBlock);
    auto& record = harness.engine.amplifier.holds[3];
    harness.runMono(constantBlock<T>(kBlock, T(1)));
    EXPECT_FALSE(record.idle);
    const auto silence = constantBlock<T>(kBlock, T(0));
    int blocks = 0;
    // The cap of 2000 blocks ends the loop if the hold never goes idle; the ASSERT below then
    // fails.
    while (!record.idle && blocks < 2000) {
        harness.runMono(silence);
        ++blocks;
    }
    ASSERT_TRUE(record.idle);
    EXPECT_GE(blocks * kBlock, static_cast<int>(0.3 * 96000)) << blocks;
    // After the hold goes idle, both output filter sections must hold zero state.
    EXPECT_EQ(harness.engine.amplifier.outputSections[1].state, T(0));
    EXPECT_EQ(harness.engine.amplifier.outputSections[0].state, T(0));
}

// After signal the real chain winds down: every stage goes idle, the chain reports
// silence, and from then on silent blocks are zeroed without running the chain. The
// slowest stage falls silent after a little over a second; 400 blocks are over 4 s.
TYPED_TEST(SilenceTest, ChainWindsDownToIdleAfterSilentInput)
{
    using T = TypeParam;
    EngineHarness<T> harness;
    harness.setUp(48000, kBlock);
    harness.runMono(constantBlock<T>(kBlock, T(0.5)));
    EXPECT_EQ(harness.runFlags & RunFlags::ChainIdle, 0U);
    const auto silence = constantBlock<T>(kBlock, T(0));
    int blocks = 0;
    while ((harness.runFlags & RunFlags::ChainIdle) == 0 && blocks < 400) {
        harness.runMono(silence);
        ++blocks;
    }
    ASSERT_NE(harness.runFlags & RunFlags::ChainIdle, 0U);
    // 0.1 s of the main rate (19200 samples at 192 kHz) is more than 9 host blocks of 512.
    EXPECT_GE(blocks, 10);
    const auto& engine = harness.engine;
    for (std::size_t d = 0; d < 3; ++d) {
        EXPECT_TRUE(engine.amplifier.holds[d].idle) << d;
    }
    EXPECT_TRUE(engine.upsampler.isIdle());
    EXPECT_TRUE(engine.downsampler.isIdle());
    EXPECT_TRUE(engine.noiseGate.isSilent());
    EXPECT_TRUE(engine.cabinet.isIdle());
    EXPECT_TRUE(engine.room.isSilent());
    // Once the chain is idle a silent block must come out as exact zeros.
    const auto out = harness.runMono(silence);
    for (T sample : out) {
        EXPECT_EQ(sample, T(0));
    }
}

TYPED_TEST(SilenceTest, FlushClearsEveryActiveStageOnceAndThenOnlySnaps)
{
    using T = TypeParam;
    EngineHarness<T> harness(true);
    auto& probe = harness.engine.probe;
    // A hold of 100000 samples keeps the main stage from going idle on its own, so only the flush
    // can clear it.
    probe.mainHold = 100000;
    harness.setUp(96000, kBlock);
    // Set after setUp, before the first block, so the probe's host-rate filter is active in that
    // block and its section state is non-zero.
    probe.flags |= FxFlags::HostRateFilter;
    const std::vector<T> in(kBlock, T(1));
    std::vector<T> left(kBlock);
    std::vector<T> right(kBlock);
    // A null second input feeds one input channel; both output channels are written.
    harness.runBlock(in.data(), nullptr, left.data(), right.data(), kBlock);
    auto& engine = harness.engine;
    ASSERT_FALSE(engine.stereoSpread.isSilent());
    ASSERT_FALSE(engine.room.isSilent());
    ASSERT_FALSE(probe.holds[MainDomain].idle);
    ASSERT_NE(probe.outputSections[1].state, T(0));

    probe.calls.clear();
    engine.flushStages();
    // The loop walks domain ids from PreDomain through PostDomain and expects one clear and one
    // snap for each.
    for (int32_t d = PreDomain; d <= PostDomain; ++d) {
        EXPECT_EQ(probe.count(FxOp::ClearState, d), 1U) << d;
        EXPECT_EQ(probe.count(FxOp::SnapAll, d), 1U) << d;
        EXPECT_TRUE(probe.holds[static_cast<std::size_t>(d)].idle) << d;
    }
    EXPECT_TRUE(probe.holds[3].idle);
    EXPECT_EQ(probe.outputSections[0].state, T(0));
    EXPECT_EQ(probe.outputSections[1].state, T(0));
    EXPECT_TRUE(engine.upsampler.isIdle());
    EXPECT_TRUE(engine.downsampler.isIdle());
    EXPECT_TRUE(engine.outputUpsampler.isIdle());
    EXPECT_TRUE(engine.noiseGate.isSilent());
    EXPECT_TRUE(engine.cabinet.isIdle());
    EXPECT_TRUE(engine.stereoSpread.isSilent());
    EXPECT_TRUE(engine.room.isSilent());

    probe.calls.clear();
    // A second flush finds every stage already idle: exactly three calls are logged and all are
    // SnapAll, with no clear.
    engine.flushStages();
    EXPECT_EQ(probe.calls.size(), 3U);
    EXPECT_EQ(probe.count(FxOp::SnapAll), 3U);
}

TYPED_TEST(SilenceTest, ResetCancelsTheFadeAndClearsTheAmplifierToo)
{
    using T = TypeParam;
    EngineHarness<T> harness(true);
    auto& probe = harness.engine.probe;
    probe.mainHold = 100000;
    harness.isolateEnginePath();
    harness.set(UpSampling, 0.0);
    harness.setUp(48000, kBlock);
    harness.runMono(constantBlock<T>(kBlock, T(1)));
    // Changing InputSource during a 100-sample block starts the change fade, which the ASSERT
    // confirms is fading out.
    harness.set(InputSource, 1.0);
    harness.runMono(constantBlock<T>(100, T(1)));
    ASSERT_TRUE(harness.engine.changeFade.isFadingOut());

    probe.calls.clear();
    // Reset must clear the main, pre and post domains once each and return the fade to state 0
    // with its ramp at 1.
    harness.clear();
    EXPECT_EQ(probe.count(FxOp::ClearState, MainDomain), 1U);
    EXPECT_EQ(probe.count(FxOp::ClearState, PreDomain), 1U);
    EXPECT_EQ(probe.count(FxOp::ClearState, PostDomain), 1U);
    EXPECT_EQ(harness.engine.changeFade.getState(), 0U);
    EXPECT_FALSE(harness.engine.changeFade.isMoving());
    EXPECT_EQ(harness.engine.changeFade.getRamp().current, T(1));
    // The next block comes out exactly as its input of 1, so no fade gain is left over.
    const auto out = harness.runMono(constantBlock<T>(64, T(1)));
    for (T sample : out) {
        EXPECT_EQ(sample, T(1));
    }
}

} // namespace
} // namespace keltor::test
