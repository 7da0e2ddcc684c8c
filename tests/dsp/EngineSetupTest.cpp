/*
 * Tests what engine set-up leaves in place at each supported host rate, for every sample type:
 * ramp and fade lengths, work-buffer sizes, hold lengths, domain rates, resampler factors and
 * output filters. Each test builds an EngineHarness, calls setUp with a rate and block size, and
 * reads the engine's fields directly. Other tests inspect the probe's record of calls to the
 * amplifier, its order and counts, when the rate changes. That covers the first rate taking every
 * stored value, the same rate again doing nothing, and a busy domain being reset once.
 */
#include "EngineProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace keltor::test {
namespace {

// Host block size passed to setUp; the buffer and resampler sizes expected below scale with it.
constexpr int32_t kBlock = 512;

struct RateCase {
    int32_t rate;
    int32_t levelLength;     // round(0.002 · rate)
    int32_t fadeLength;      // round(0.01 · rate)
    int32_t bufferSamples;   // oversampled buffer for blocks of 512
    int32_t defaultMainRate; // Up Sampling 2 ("176.4/192kHz")
};

// Worked rows: 44100 · 0.002 = 88.2 rounds to 88, and 176400 · 0.002 = 352.8 rounds to 353. Rates
// below 176.4 kHz default to a main rate in the 176.4 or 192 kHz family, while higher rates keep
// their own rate as the main rate.
constexpr RateCase kRateCases[] = {
    {44100, 88, 441, 4096, 176400},   {48000, 96, 480, 4096, 192000},   {88200, 176, 882, 2048, 176400},
    {96000, 192, 960, 2048, 192000},  {176400, 353, 1764, 1024, 176400}, {192000, 384, 1920, 1024, 192000},
    {352800, 706, 3528, 512, 352800}, {384000, 768, 3840, 512, 384000}, {705600, 1411, 7056, 512, 705600},
    {768000, 1536, 7680, 512, 768000},
};

// Empty typed fixture, so each test below runs once per type in SampleTypes.
template <typename T>
class EngineSetupTest : public ::testing::Test {};

TYPED_TEST_SUITE(EngineSetupTest, SampleTypes);

TYPED_TEST(EngineSetupTest, RampAndFadeLengthsBuffersAndHoldsAtEverySupportedRate)
{
    using T = TypeParam;
    // A fresh harness per rate, so nothing from the previous rate's set-up carries over.
    for (const RateCase& c : kRateCases) {
        EngineHarness<T> harness;
        harness.setUp(c.rate, kBlock);
        auto& engine = harness.engine;
        EXPECT_EQ(engine.levelRamp.length[0], c.levelLength) << c.rate;
        EXPECT_EQ(engine.levelRamp.length[1], c.levelLength) << c.rate;
        // Compared exactly, not with a tolerance, so the engine must form the reciprocal in T as 1
        // / length.
        EXPECT_EQ(engine.levelRamp.inverseLength[0], T(1) / T(c.levelLength)) << c.rate;
        EXPECT_EQ(engine.changeFade.getRamp().length, c.fadeLength) << c.rate;
        EXPECT_EQ(engine.noiseGate.getStrength().length, c.levelLength) << c.rate;
        EXPECT_EQ(engine.room.getLevel().length, c.levelLength) << c.rate;
        EXPECT_EQ(engine.oversampledBuffer.size(), static_cast<std::size_t>(c.bufferSamples)) << c.rate;
        EXPECT_EQ(engine.domainRates[MainDomain].requested, c.defaultMainRate) << c.rate;
        // At 44100 the main hold is 176400 / 2 = 88200, and hold 3 is 0.3 · 44100 truncated to
        // 13230.
        EXPECT_EQ(engine.amplifier.holds[MainDomain].hold, c.defaultMainRate / 2) << c.rate;
        EXPECT_EQ(engine.amplifier.holds[3].hold, static_cast<int32_t>(0.3 * c.rate)) << c.rate;
        const bool hostRateFilter = (engine.amplifier.flags & FxFlags::HostRateFilter) != 0;
        // The host-rate filter flag is set only from 80001 Hz, so 44.1 and 48 kHz expect false and
        // 88.2 kHz up expects true.
        EXPECT_EQ(hostRateFilter, c.rate >= 80001) << c.rate;
        // After setUp, no domain may be left with a requested rate that was not applied.
        for (int32_t d = PreDomain; d <= PostDomain; ++d) {
            EXPECT_EQ(engine.domainRates[static_cast<std::size_t>(d)].applied,
                      engine.domainRates[static_cast<std::size_t>(d)].requested)
                << c.rate << " domain " << d;
        }
    }
}

// With the cabinet on, the post domain runs at 44.1 or 48 kHz whatever the host rate.
TYPED_TEST(EngineSetupTest, DomainRatesAndResamplerFactors)
{
    using T = TypeParam;
    // One row per host rate and Up Sampling value. The main rate is rate × factor, decimation is
    // mainRate / postRate, and outputInterpolation is rate / postRate.
    struct Case {
        int32_t rate;
        int32_t upSampling;
        int32_t factor;
        int32_t mainRate;
        int32_t postRate;
        int32_t decimation;
        int32_t outputInterpolation; // 1: Resampler 3 inactive
    };
    // Worked row: 96000 with Up Sampling 3 gives ×4 to 384000, ÷8 to 48000 for the post domain,
    // then ×2 back to 96000. At 44100 with Up Sampling 0 every stage is 1 and nothing resamples.
    const Case cases[] = {
        {44100, 0, 1, 44100, 44100, 1, 1},      {44100, 3, 8, 352800, 44100, 8, 1},
        {48000, 1, 2, 96000, 48000, 2, 1},      {88200, 0, 1, 88200, 44100, 2, 2},
        {96000, 3, 4, 384000, 48000, 8, 2},     {176400, 3, 2, 352800, 44100, 8, 4},
        {192000, 0, 1, 192000, 48000, 4, 4},    {352800, 3, 1, 352800, 44100, 8, 8},
        {384000, 2, 1, 384000, 48000, 8, 8},    {705600, 1, 1, 705600, 44100, 16, 16},
        {768000, 3, 1, 768000, 48000, 16, 16},
    };
    for (const Case& c : cases) {
        EngineHarness<T> harness;
        // The setting is stored before setUp, so set-up must pick it up rather than keep the
        // default.
        harness.set(UpSampling, c.upSampling);
        harness.setUp(c.rate, kBlock);
        auto& engine = harness.engine;
        EXPECT_EQ(engine.oversamplingFactor, c.factor) << c.rate << "/" << c.upSampling;
        EXPECT_EQ(engine.domainRates[MainDomain].requested, c.mainRate) << c.rate << "/" << c.upSampling;
        EXPECT_EQ(engine.domainRates[PostDomain].requested, c.postRate) << c.rate << "/" << c.upSampling;
        EXPECT_EQ(engine.upsampler.isActive(), c.factor > 1) << c.rate << "/" << c.upSampling;
        EXPECT_EQ(engine.downsampler.isActive(), c.decimation > 1) << c.rate << "/" << c.upSampling;
        // getFactor is checked only for an active resampler; an inactive one's factor is not part
        // of the contract.
        if (c.decimation > 1) {
            EXPECT_EQ(engine.downsampler.getFactor(), c.decimation) << c.rate << "/" << c.upSampling;
        }
        EXPECT_EQ(engine.outputUpsampler.isActive(), c.outputInterpolation > 1) << c.rate << "/" << c.upSampling;
        if (c.outputInterpolation > 1) {
            EXPECT_EQ(engine.outputUpsampler.getFactor(), c.outputInterpolation) << c.rate << "/" << c.upSampling;
        }
        const bool resampled = c.factor > 1 || c.decimation > 1 || c.outputInterpolation > 1;
        // Latency is positive exactly when at least one of the three resamplers runs.
        EXPECT_EQ(engine.getLatencySeconds() > 0.0F, resampled) << c.rate << "/" << c.upSampling;
    }
}

TYPED_TEST(EngineSetupTest, AllocateBuffersSizesEveryWorkArrayForTheLargestBlock)
{
    using T = TypeParam;
    EngineHarness<T> harness;
    harness.setUp(96000, kBlock); // Up Sampling 2: ×2 to 192 kHz, ÷4 to 48 kHz, ×2 back
    auto& engine = harness.engine;
    // At 96 kHz with the default Up Sampling, a 512-sample block gives 1024 samples at the main
    // rate and 256 at the 48 kHz post domain. The cabinet is sized for that post block.
    EXPECT_EQ(engine.oversampledBuffer.size(), 2048U);
    EXPECT_EQ(engine.upsampler.preparedBlockSamples(), 1024);
    EXPECT_EQ(engine.downsampler.preparedBlockSamples(), 128);
    EXPECT_EQ(engine.outputUpsampler.preparedBlockSamples(), 1024);
    EXPECT_EQ(engine.cabinet.allocatedBlockSamples(), 256U);

    // Reallocating for a 100-sample block shrinks the sizes in the same proportion: 400 buffer
    // samples (four per host sample here) and 100 / 2 = 50 cabinet samples.
    engine.allocateBuffers(100);
    EXPECT_EQ(engine.oversampledBuffer.size(), 400U);
    EXPECT_EQ(engine.cabinet.allocatedBlockSamples(), 50U);
}

TYPED_TEST(EngineSetupTest, FreeBuffersTwiceOrBeforeAllocationIsHarmless)
{
    using T = TypeParam;
    EngineHarness<T> harness;
    // Called before any allocation, then twice after, to check that freeing is repeatable and
    // leaves everything at zero size.
    harness.engine.freeBuffers();
    harness.setUp(48000, kBlock);
    harness.engine.freeBuffers();
    harness.engine.freeBuffers();
    EXPECT_TRUE(harness.engine.oversampledBuffer.empty());
    EXPECT_EQ(harness.engine.upsampler.preparedBlockSamples(), 0);
    EXPECT_EQ(harness.engine.cabinet.allocatedBlockSamples(), 0U);
}

TYPED_TEST(EngineSetupTest, DcBlockerIsDesignedForTheHostRate)
{
    using T = TypeParam;
    EngineHarness<T> harness;
    harness.setUp(48000, kBlock);
    const FirstOrderSection<T>& dcBlocker = harness.engine.amplifier.outputSections[1];
    // k = 48000 / (2π · 7.4) ≈ 1032.356, and the expected b0 equals k / (k + 1). With b1 = a1 =
    // −b0, the section is a first-order DC blocker.
    const double k = 48000.0 / (2.0 * std::numbers::pi * 7.4);
    EXPECT_NEAR(k, 1032.356, 1e-3);
    EXPECT_NEAR(static_cast<double>(dcBlocker.b0), 0.9990323, 1e-7);
    EXPECT_EQ(dcBlocker.b1, -dcBlocker.b0);
    EXPECT_EQ(dcBlocker.a1, -dcBlocker.b0);
}

TYPED_TEST(EngineSetupTest, HostRateLowPassIsDesignedFrom80001Hz)
{
    using T = TypeParam;
    EngineHarness<T> low;
    low.setUp(48000, kBlock);
    // Below 80001 Hz the first output section stays a pass-through with b0 = 1.
    EXPECT_EQ(low.engine.amplifier.outputSections[0].b0, T(1));
    EngineHarness<T> high;
    high.setUp(88200, kBlock);
    // A 40 kHz corner at 88.2 kHz gives w ≈ 2.84952 rad. The coefficients are checked against the
    // sin/cos first-order low-pass formulas.
    const double w = 2.0 * std::numbers::pi * 40000.0 / 88200.0;
    EXPECT_NEAR(w, 2.84952, 1e-5);
    const FirstOrderSection<T>& lowPass = high.engine.amplifier.outputSections[0];
    EXPECT_NEAR(static_cast<double>(lowPass.b0), std::sin(w) / (1.0 + std::cos(w) + std::sin(w)), 1e-7);
    EXPECT_NEAR(static_cast<double>(lowPass.a1), (std::sin(w) - 1.0 - std::cos(w)) / (1.0 + std::cos(w) + std::sin(w)),
                1e-7);
}

TYPED_TEST(EngineSetupTest, FirstRateTakesEveryValueAndTheSameRateAgainChangesNothing)
{
    using T = TypeParam;
    // Every parameter starts at its table default; three are then moved off their defaults so the
    // first set-up has values it must visibly apply.
    std::array<double, kParameterCount> values{};
    for (int32_t id = Bypass; id < kParameterCount; ++id) {
        values[static_cast<std::size_t>(id)] = ParameterTable[static_cast<std::size_t>(id)].defaultValue;
    }
    values[InputSource] = 2.0;
    values[Ambience] = 10.0;
    values[Input] = -6.0;
    // The engine reads parameters from the start of the array and settings from kFirstSettingId
    // onward.
    EngineProbe<T> engine(values.data(), values.data() + kFirstSettingId, true);
    EXPECT_FALSE(engine.isSetUp());
    engine.setSampleRate(48000);
    EXPECT_TRUE(engine.isSetUp());
    // Up Sampling 2 was pushed before the domains were set up: factor 4, main at 192 kHz.
    EXPECT_EQ(engine.oversamplingFactor, 4);
    EXPECT_EQ(engine.domainRates[MainDomain].requested, 192000);
    EXPECT_EQ(engine.domainRates[PostDomain].requested, 48000);
    EXPECT_EQ(engine.structuralSettings[StructuralSlot::InputSource].requested, 2.0);
    EXPECT_EQ(engine.structuralSettings[StructuralSlot::Bypass].requested, 0.0);
    EXPECT_EQ(engine.structuralSettings[StructuralSlot::SrcPhase].requested, 0.0);
    EXPECT_EQ(engine.structuralSettings[StructuralSlot::UpSampling].applied, 2.0);
    // Input −6 dB gives a level-ramp target of 10^(−6/20) = 10^−0.3.
    EXPECT_NEAR(static_cast<double>(engine.levelRamp.target[0]), std::pow(10.0, -0.3), 1e-7);
    EXPECT_NEAR(static_cast<double>(engine.room.getLevel().target), 0.5, 1e-7);

    // A snapshot of the call count and flags; repeating the same rate must add no call and change
    // no flag.
    const auto calls = engine.probe.calls.size();
    const auto flags = engine.engineFlags;
    engine.setSampleRate(48000);
    EXPECT_EQ(engine.probe.calls.size(), calls);
    EXPECT_EQ(engine.engineFlags, flags);
}

// A rate change pushes every amplifier parameter of the domain, then sets the domain up,
// then resets it: domain 0 first, at the host rate.
TYPED_TEST(EngineSetupTest, DomainPropagationOrder)
{
    using T = TypeParam;
    EngineHarness<T> harness(true);
    auto& probe = harness.engine.probe;
    // Clearing first leaves only the calls made by this rate change.
    probe.calls.clear();
    harness.engine.setSampleRate(44100);
    std::size_t k = 0;
    for (int32_t id = kFirstAmpParameterId; id < kAudioParameterCount; ++id) {
        // ASSERT rather than EXPECT on the operation, so a wrong sequence stops before later
        // indices are read against the wrong layout.
        ASSERT_EQ(probe.calls[k].op, FxOp::SetParameter);
        EXPECT_EQ(probe.calls[k].first, id);
        EXPECT_EQ(probe.calls[k].second, PreDomain);
        ++k;
        ASSERT_EQ(probe.calls[k].op, FxOp::SnapParameter);
        EXPECT_EQ(probe.calls[k].first, id);
        ++k;
    }
    EXPECT_EQ(probe.calls[k++].op, FxOp::SetSampleRate);
    EXPECT_EQ(probe.calls[k++].op, FxOp::SetDomainFilters);
    EXPECT_EQ(probe.calls[k].op, FxOp::SnapAll);
    EXPECT_EQ(probe.calls[k].first, PreDomain);
    // Each domain is set up exactly once and receives the first amplifier parameter exactly once.
    for (int32_t d = PreDomain; d <= PostDomain; ++d) {
        EXPECT_EQ(probe.count(FxOp::SetSampleRate, d), 1U) << d;
        EXPECT_EQ(probe.count(FxOp::SetParameter, kFirstAmpParameterId, d), 1U) << d;
    }
}

TYPED_TEST(EngineSetupTest, LevelRampMovingAtARateChangeEndsAtItsTarget)
{
    using T = TypeParam;
    EngineHarness<T> harness;
    harness.setUp(48000, kBlock);
    harness.set(Input, -6.0);
    // Setting Input leaves lane 0 mid-ramp, which is the state under test.
    ASSERT_TRUE(harness.engine.levelRamp.isLaneBusy(0));
    // The rate change must finish the ramp at its target rather than rescale a half-done ramp. The
    // new length is round(0.002 · 44100) = 88.
    harness.engine.setSampleRate(44100);
    EXPECT_FALSE(harness.engine.levelRamp.isBusy());
    EXPECT_EQ(harness.engine.levelRamp.current[0], harness.engine.levelRamp.target[0]);
    EXPECT_EQ(harness.engine.levelRamp.length[0], 88);
}

TYPED_TEST(EngineSetupTest, RateChangeResetsAnActiveDomainOnce)
{
    using T = TypeParam;
    EngineHarness<T> harness(true);
    // A hold of 100000 keeps the main domain busy after one block, so the rate change meets an
    // active domain.
    harness.engine.probe.mainHold = 100000;
    harness.setUp(48000, kBlock);
    const auto signal = constantBlock<T>(kBlock, T(1));
    harness.runMono(signal);
    ASSERT_FALSE(harness.engine.probe.holds[MainDomain].idle);
    auto& probe = harness.engine.probe;
    probe.calls.clear();
    harness.engine.setSampleRate(44100); // main rate 192 kHz -> 176.4 kHz
    // Going from 48 to 44.1 kHz moves the main domain from 192 to 176.4 kHz. That must clear its
    // state once and return its hold to idle with a zero counter.
    EXPECT_EQ(probe.count(FxOp::ClearState, MainDomain), 1U);
    EXPECT_TRUE(probe.holds[MainDomain].idle);
    EXPECT_EQ(probe.holds[MainDomain].counter, 0);
}

} // namespace
} // namespace keltor::test
