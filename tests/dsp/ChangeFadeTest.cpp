// The change fade, sample by sample: 10 ms out, the change applied at the bottom, 10 ms in.
#include "EngineProbe.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace keltor::test {
namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kFade = 480; // round(0.01 · 48000)
constexpr int32_t kBlock = 512;

template <typename T>
class ChangeFadeTest : public ::testing::Test {
protected:
    // Stereo input with left 1.0 and right 0.5, mono output: the output tells which
    // source is applied and, through its level, the fade gain. The probe effect in the
    // amplifier's slot, the engine's path isolated and Up Sampling "Off" (no resampler
    // runs at 48 kHz) leave the output equal to the fade gain times the selected source.
    ChangeFadeTest()
    {
        harness.isolateEnginePath();
        harness.set(UpSampling, 0.0);
        harness.setUp(kRate, kBlock);
        runStereo(kBlock);
    }

    std::vector<T> runStereo(int32_t count, T left = T(1), T right = T(0.5))
    {
        const std::vector<T> in0(static_cast<std::size_t>(count), left);
        const std::vector<T> in1(static_cast<std::size_t>(count), right);
        std::vector<T> out(static_cast<std::size_t>(count));
        harness.runBlock(in0.data(), in1.data(), out.data(), nullptr, count);
        return out;
    }

    // Runs blocks of `block` samples until `total` samples have been produced.
    std::vector<T> runStereoIn(int32_t total, int32_t block)
    {
        std::vector<T> out;
        while (static_cast<int32_t>(out.size()) < total) {
            const int32_t count = std::min(block, total - static_cast<int32_t>(out.size()));
            const auto part = runStereo(count);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

    // The fade gain after k advances of a glide from `from` toward `to` over kFade samples.
    static double gainAfter(double from, double to, int32_t k)
    {
        return from + (to - from) * k / kFade;
    }

    double appliedSource() const { return harness.engine.appliedSetting(StructuralSlot::InputSource); }

    EngineHarness<T> harness{true};
};

TYPED_TEST_SUITE(ChangeFadeTest, SampleTypes);

TYPED_TEST(ChangeFadeTest, StructuralChangeFadesOutIsAppliedAtTheBottomAndFadesIn)
{
    using T = TypeParam;
    const auto steady = this->runStereo(64);
    for (T sample : steady) {
        ASSERT_EQ(sample, T(1));
    }
    this->harness.set(InputSource, 1.0);
    EXPECT_EQ(this->harness.engine.changeFade.getState(), ChangeFade<T>::Requested);

    // Blocks of 100: the bottom (sample 479) lies inside the fifth block, whose remaining
    // samples were computed from the left channel before the change.
    const auto out = this->runStereoIn(2 * kFade + 100, 100);
    const double tolerance = rampTolerance<T>();
    for (int32_t j = 0; j < kFade; ++j) {
        EXPECT_NEAR(out[j], this->gainAfter(1.0, 0.0, j + 1), tolerance) << "fade-out sample " << j;
    }
    EXPECT_EQ(out[kFade - 1], T(0));
    for (int32_t j = kFade; j < 2 * kFade - 1; ++j) {
        const double source = j < 500 ? 1.0 : 0.5;
        EXPECT_NEAR(out[j], source * this->gainAfter(0.0, 1.0, j - kFade + 1), tolerance) << "fade-in sample " << j;
    }
    for (int32_t j = 2 * kFade - 1; j < 2 * kFade + 100; ++j) {
        EXPECT_EQ(out[j], T(0.5)) << "after the fade, sample " << j;
    }
    EXPECT_EQ(this->appliedSource(), 1.0);
    EXPECT_EQ(this->harness.engine.changeFade.getState(), 0U);
    EXPECT_FALSE(this->harness.engine.changeFade.isMoving());
}

TYPED_TEST(ChangeFadeTest, ChangeIsAppliedOnTheVerySampleTheFadeReachesZero)
{
    using T = TypeParam;
    this->harness.set(InputSource, 1.0);
    this->runStereo(kFade - 1);
    EXPECT_EQ(this->appliedSource(), 0.0);
    EXPECT_TRUE(this->harness.engine.changeFade.isFadingOut());
    const auto last = this->runStereo(1);
    EXPECT_EQ(last[0], T(0));
    EXPECT_EQ(this->appliedSource(), 1.0);
    // The fade-out ended on the last sample of the block: the next block begins the fade-in.
    EXPECT_TRUE(this->harness.engine.changeFade.isFadedOut());
    const auto next = this->runStereo(3);
    const double tolerance = rampTolerance<T>();
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(next[k], 0.5 * this->gainAfter(0.0, 1.0, k + 1), tolerance);
    }
    EXPECT_FALSE(this->harness.engine.changeFade.isFadedOut());
}

TYPED_TEST(ChangeFadeTest, SeveralChangesInOneFadeAreAppliedTogether)
{
    using T = TypeParam;
    this->harness.set(InputSource, 1.0);
    const auto first = this->runStereo(200);
    this->harness.set(UpSampling, 3.0);
    this->harness.set(SrcPhase, 1.0);
    const auto second = this->runStereo(kBlock);
    const double tolerance = rampTolerance<T>();
    // The fade-out goes on along the same line; nothing is applied before the bottom.
    for (int32_t j = 0; j < kFade - 200; ++j) {
        EXPECT_NEAR(second[j], this->gainAfter(1.0, 0.0, 200 + j + 1), tolerance) << j;
    }
    EXPECT_EQ(second[kFade - 200 - 1], T(0));
    const auto& engine = this->harness.engine;
    EXPECT_EQ(this->appliedSource(), 1.0);
    EXPECT_EQ(engine.appliedSetting(StructuralSlot::UpSampling), 3.0);
    EXPECT_EQ(engine.appliedSetting(StructuralSlot::SrcPhase), 1.0);
    EXPECT_EQ(engine.oversamplingFactor, 8);
    EXPECT_EQ(engine.domainRates[MainDomain].requested, 384000);
    EXPECT_EQ(engine.domainRates[MainDomain].applied, 384000);
    EXPECT_EQ(engine.engineFlags & EngineFlags::StructuralPending, 0U);
}

TYPED_TEST(ChangeFadeTest, RequestDuringTheFadeInFadesOutFromTheCurrentGain)
{
    using T = TypeParam;
    this->harness.set(InputSource, 1.0);
    this->runStereo(kFade + 100); // bottom, then 100 samples of fade-in
    const double from = this->gainAfter(0.0, 1.0, 100);
    this->harness.set(InputSource, 0.0);
    const auto out = this->runStereo(kFade + 10);
    const double tolerance = rampTolerance<T>();
    for (int32_t j = 0; j < kFade; ++j) {
        EXPECT_NEAR(out[j], 0.5 * this->gainAfter(from, 0.0, j + 1), tolerance) << j;
    }
    EXPECT_EQ(out[kFade - 1], T(0));
    EXPECT_EQ(this->appliedSource(), 0.0);
}

TYPED_TEST(ChangeFadeTest, BypassFadesTheChainOutSilencesTheRestAndFadesTheCopyIn)
{
    using T = TypeParam;
    this->harness.set(Output, -20.0); // the chain's output is 0.1 × input
    this->runStereo(kBlock);
    this->harness.set(Bypass, 1.0);
    const auto out = this->runStereo(kBlock);
    const double tolerance = rampTolerance<T>();
    for (int32_t j = 0; j < kFade; ++j) {
        EXPECT_NEAR(out[j], 0.1 * this->gainAfter(1.0, 0.0, j + 1), 10 * tolerance) << j;
    }
    for (int32_t j = kFade; j < kBlock; ++j) {
        EXPECT_EQ(out[j], T(0)) << j;
    }
    // The next block is the bypassed input (left channel), fading in.
    const auto next = this->runStereo(kBlock);
    for (int32_t k = 0; k < kFade; ++k) {
        EXPECT_NEAR(next[k], this->gainAfter(0.0, 1.0, k + 1), tolerance) << k;
    }
    for (int32_t k = kFade; k < kBlock; ++k) {
        EXPECT_EQ(next[k], T(1)) << k;
    }
}

// The fade-out of a Bypass change ends inside a block; a request that arrives before the
// next block is applied at its start, at the bottom, and the fade-in goes on over both
// copied channels (it is not cut, which would let the input jump in at full level).
TYPED_TEST(ChangeFadeTest, RequestAtTheBottomIsAppliedThereAndTheFadeInGoesOn)
{
    using T = TypeParam;
    this->harness.set(Bypass, 1.0);
    this->runStereo(kBlock);
    this->harness.set(InputSource, 1.0);
    const std::vector<T> in0(kBlock, T(1));
    const std::vector<T> in1(kBlock, T(0.5));
    std::vector<T> out0(kBlock);
    std::vector<T> out1(kBlock);
    this->harness.runBlock(in0.data(), in1.data(), out0.data(), out1.data(), kBlock);
    EXPECT_EQ(this->appliedSource(), 1.0);
    const double tolerance = rampTolerance<T>();
    for (int32_t k = 0; k < kBlock; ++k) {
        const double gain = k < kFade ? this->gainAfter(0.0, 1.0, k + 1) : 1.0;
        EXPECT_NEAR(out0[k], gain, tolerance) << k;
        EXPECT_EQ(out1[k], T(0.5) * out0[k]) << k;
    }
}

// Silent blocks that the engine skips (silent input, no tail) move a fade-in on as blocks
// the chain runs would, so that the fade never waits for the next note: after the bottom,
// 1 and then 99 skipped samples, and the next sample has the gain of the 101st advance.
TYPED_TEST(ChangeFadeTest, FadeInGoesOnThroughSkippedSilentBlocks)
{
    using T = TypeParam;
    this->harness.set(InputSource, 1.0);
    this->runStereo(kFade); // the bottom is the block's last sample
    EXPECT_EQ(this->appliedSource(), 1.0);
    this->harness.engine.skipSilentBlock(1);
    this->harness.engine.skipSilentBlock(99);
    const auto out = this->runStereo(kFade);
    const double tolerance = rampTolerance<T>();
    for (int32_t k = 0; k < kFade - 100; ++k) {
        EXPECT_NEAR(out[k], 0.5 * this->gainAfter(0.0, 1.0, 100 + k + 1), tolerance) << k;
    }
    for (int32_t k = kFade - 100; k < kFade; ++k) {
        EXPECT_EQ(out[k], T(0.5)) << k;
    }
    EXPECT_EQ(this->harness.engine.changeFade.getState(), 0U);
}

// Passing silence leaves the fade exactly where running it over as many zeros leaves it,
// for any count; a fade-out is not moved (its changes apply at once in silence).
TYPED_TEST(ChangeFadeTest, PassingSilenceEqualsRunningZerosAndLeavesAFadeOutAlone)
{
    using T = TypeParam;
    for (int32_t silent : {1, 100, kFade - 1, kFade, 1000}) {
        ChangeFade<T> passed;
        passed.setLength(T(kFade));
        passed.beginFadeIn(); // from the bottom (gain 0) toward 1
        ChangeFade<T> run = passed;
        passed.passSilence(silent);
        std::vector<T> zeros(static_cast<std::size_t>(silent), T(0));
        const std::array<T*, 1> channels{zeros.data()};
        EXPECT_EQ(run.run(channels.data(), 1, 0, silent), silent);
        EXPECT_EQ(passed.getRamp().current, run.getRamp().current) << silent;
        EXPECT_EQ(passed.getRamp().counter, run.getRamp().counter) << silent;
        EXPECT_EQ(passed.isMoving(), run.isMoving()) << silent;
        EXPECT_EQ(passed.getState(), run.getState()) << silent;
    }
    ChangeFade<T> fadingOut;
    fadingOut.setLength(T(kFade));
    fadingOut.cancel(); // at rest, gain 1
    fadingOut.request();
    fadingOut.beginRequestedFadeOut();
    ASSERT_TRUE(fadingOut.isFadingOut());
    fadingOut.passSilence(100);
    EXPECT_TRUE(fadingOut.isFadingOut());
    EXPECT_EQ(fadingOut.getRamp().current, T(1));
    EXPECT_EQ(fadingOut.getRamp().counter, 0);
}

TYPED_TEST(ChangeFadeTest, RequestEqualToTheAppliedValueRequestsNothing)
{
    using T = TypeParam;
    this->harness.engine.applyParameter(InputSource);
    EXPECT_EQ(this->harness.engine.changeFade.getState(), 0U);
    EXPECT_EQ(this->harness.engine.engineFlags & EngineFlags::StructuralPending, 0U);
    const auto out = this->runStereo(64);
    for (T sample : out) {
        EXPECT_EQ(sample, T(1));
    }
}

TYPED_TEST(ChangeFadeTest, RequestWhileTheGainRestsAtZeroBeginsNoFade)
{
    using T = TypeParam;
    ChangeFade<T> fade;
    fade.setLength(T(kFade));
    fade.request();
    fade.beginRequestedFadeOut();
    EXPECT_EQ(fade.getState(), 0U);
    EXPECT_FALSE(fade.isMoving());
}

// The amplifier model reports a runaway network: fade out, settle at the bottom with the
// flag cleared, fade back in.
TYPED_TEST(ChangeFadeTest, OverloadFadesOutSettlesTheCircuitAndFadesIn)
{
    using T = TypeParam;
    EngineHarness<T> harness(true);
    harness.isolateEnginePath();
    harness.set(UpSampling, 0.0);
    harness.setUp(kRate, kBlock);
    auto& probe = harness.engine.probe;
    const auto signal = constantBlock<T>(kBlock, T(1));
    harness.runMono(signal);
    probe.calls.clear();

    probe.overloadOnMain = true;
    const auto first = harness.runMono(constantBlock<T>(100, T(1)));
    EXPECT_TRUE(harness.engine.changeFade.isFadingOut());
    EXPECT_NE(harness.engine.engineFlags & EngineFlags::CircuitRebuildPending, 0U);
    EXPECT_LT(first[99], T(1));
    // Raised again while the fade-out runs: nothing more happens.
    harness.runMono(constantBlock<T>(100, T(1)));
    EXPECT_EQ(probe.count(FxOp::Settle), 0U);
    probe.overloadOnMain = false;

    const auto rest = harness.runMono(constantBlock<T>(kFade, T(1)));
    EXPECT_EQ(rest[kFade - 200 - 1], T(0));
    EXPECT_EQ(probe.count(FxOp::Settle), 1U);
    EXPECT_EQ(probe.flags & FxFlags::Overload, 0U);
    EXPECT_NEAR(rest[kFade - 1], ChangeFadeTest<T>::gainAfter(0.0, 1.0, 200), rampTolerance<T>());
}

// On a bypassed copy of the input the fade is the only gain: it reaches zero on sample
// round(0.01 · rate) and one again as many samples later, at every supported rate.
TYPED_TEST(ChangeFadeTest, FadeTakesTenMillisecondsAtEverySupportedRate)
{
    using T = TypeParam;
    for (int32_t rate : {44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000, 705600, 768000}) {
        EngineHarness<T> harness;
        harness.set(Bypass, 1.0);
        harness.setUp(rate, 1024);
        const int32_t fade = static_cast<int32_t>(std::lround(0.01 * rate));
        harness.set(InputSource, 1.0);
        std::vector<T> out;
        while (static_cast<int32_t>(out.size()) < 2 * fade + 10) {
            const auto part = harness.runMono(constantBlock<T>(1024, T(1)));
            out.insert(out.end(), part.begin(), part.end());
        }
        EXPECT_GT(out[static_cast<std::size_t>(fade - 2)], T(0)) << rate;
        EXPECT_EQ(out[static_cast<std::size_t>(fade - 1)], T(0)) << rate;
        EXPECT_GT(out[static_cast<std::size_t>(fade)], T(0)) << rate;
        EXPECT_LT(out[static_cast<std::size_t>(2 * fade - 2)], T(1)) << rate;
        EXPECT_EQ(out[static_cast<std::size_t>(2 * fade - 1)], T(1)) << rate;
        EXPECT_EQ(harness.engine.appliedSetting(StructuralSlot::InputSource), 1.0) << rate;
    }
}

} // namespace
} // namespace keltor::test
