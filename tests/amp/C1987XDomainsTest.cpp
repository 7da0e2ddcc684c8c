/*
 * Checks how the model splits its work across the pre, main and post domains. It covers the state
 * left by construction and by rate set-up, the filters each domain designs, which domain each
 * parameter acts in, how snapping and clearing reach only their own domain, and the post stage's
 * sample order. Each test builds the model through AmpRig, brings it up where the test needs the
 * set-up state, and then reads or drives the model's members directly.
 */
#include "AmpRig.h"

#include "dsp/core/FxFlags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>
#include <numbers>

namespace keltor {
namespace {

template <typename T>
class C1987XDomainsTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(C1987XDomainsTest, SampleTypes);

TYPED_TEST(C1987XDomainsTest, ConstructionActivatesThePreAndPostStagesAndSetsTheInitialValues)
{
    using T = TypeParam;
    // Constructed but not brought up, so every check sees the state left by construction alone.
    AmpRig<T> rig(48000);
    const C1987X<T>& amp = rig.amp;
    EXPECT_EQ(amp.flags, FxFlags::PreActive | FxFlags::PostActive);
    EXPECT_EQ(amp.chMode, 0);
    EXPECT_EQ(amp.attenuatorStep, 9);
    EXPECT_EQ(amp.boostRamp.length, 1);
    EXPECT_EQ(amp.outputRamp.current, T(0));
    EXPECT_EQ(amp.sagGain.value, T(1));
    EXPECT_EQ(amp.triodeStages[2].biasRest, static_cast<T>(-0.14387204));
    EXPECT_EQ(amp.triodeStages[3].plateCurve.thresholds, amp.triodeStages[2].plateCurve.thresholds);
    // At saturation 0 the input stage's plate curve is still unset; it is filled in only once a
    // channel mode is applied.
    EXPECT_EQ(amp.triodeStages[0].plateCurve.saturation(), T(0)) << "input curves wait for the channel mode";
    EXPECT_EQ(amp.phaseInverterHalves[1].biasRest, static_cast<T>(-0.0043606591));
    EXPECT_EQ(amp.savedBias[1][0], static_cast<T>(-0.27941654));
    // partPointers maps slots to part fields: slot 0 holds the address of r7 and slot 7 the
    // address of vr4Second.
    EXPECT_EQ(amp.partPointers[0], &amp.r7);
    EXPECT_EQ(amp.partPointers[7], &amp.vr4Second);
    // 1e12 is the square of 1e6.
    EXPECT_EQ(amp.vr3Second, T(1e12)) << "a squared resistance";
    // The power valves rest at zero drive from the start.
    C1987X<T>& mutableAmp = rig.amp;
    // Zero drive in gives zero out, with no glide pending.
    EXPECT_EQ(mutableAmp.powerTubeStage.process(T(0)), T(0));
    EXPECT_FALSE(mutableAmp.powerTubeStage.ramp.isBusy());
}

TYPED_TEST(C1987XDomainsTest, RateSetUpSetsGlideLengthsHoldsAndSmoothers)
{
    using T = TypeParam;
    AmpRig<T> rig(88200, 44100);
    rig.bringUp();
    const C1987X<T>& amp = rig.amp;
    // At 88200 Hz the coefficient glides take 0.002 s: 0.002 × 88200 = 176.4, which rounds to 176.
    EXPECT_EQ(amp.inputSections[1].coefficients.length[2], 176); // round(176.4)
    EXPECT_EQ(amp.powerAmpLoopBank.coefficients.length[19], 176);
    EXPECT_EQ(amp.triodeStages[3].coupling.length[0], 176);
    EXPECT_EQ(amp.powerTubeStage.ramp.length[1], 176);
    // The hold is 0.5 s (44100 samples), the boost ramp and shelf glides take 88 samples, and the
    // output ramp takes 22050 samples, a quarter second.
    EXPECT_EQ(amp.holds[MainDomain].hold, 44100); // 0.5 s
    EXPECT_EQ(amp.boostRamp.length, 88);
    EXPECT_EQ(amp.shelfBanks.low.bank.length[0], 88);
    EXPECT_EQ(amp.outputRamp.length, 22050);
    // Stage 1 tracks its bias with the envelope coefficient that the rate set-up derives.
    EXPECT_EQ(amp.triodeStages[1].biasTrack, amp.biasEnvelope.coefficient);
    EXPECT_EQ(amp.triodeStages[1].sampleRate, T(88200));
    EXPECT_GT(amp.biasEnvelope.coefficient, amp.sagGain.coefficient);
    EXPECT_GT(amp.sagGain.coefficient, T(0));
}

TYPED_TEST(C1987XDomainsTest, RateSetUpLeavesEveryValveStageAtRest)
{
    using T = TypeParam;
    AmpRig<T> rig(192000);
    // Stage 2 is given nonzero feedback and grid settings before bring-up, to check that set-up
    // still settles such a stage at rest.
    rig.amp.triodeStages[2].biasFeedback = T(0.35);
    rig.amp.triodeStages[2].gridSlope = T(1);
    rig.amp.triodeStages[2].gridFloor = T(-30);
    rig.bringUp();
    for (TriodeStage<T>& stage : rig.amp.triodeStages) {
        // A copy is probed, so the check cannot advance the real stage's state; comparing
        // biasShift afterwards shows that zero input does not move the bias.
        TriodeStage<T> probe = stage;
        EXPECT_NEAR(static_cast<double>(probe.processWithOffset(T(0))), 0.0, 1e-6);
        EXPECT_EQ(probe.biasShift, stage.biasShift);
    }
    for (PhaseInverterHalf<T>& half : rig.amp.phaseInverterHalves) {
        PhaseInverterHalf<T> probe = half;
        EXPECT_NEAR(static_cast<double>(probe.process(T(0), T(0))), 0.0, 1e-6);
    }
}

TYPED_TEST(C1987XDomainsTest, HostRateFilterFollowsTheHostRate)
{
    using T = TypeParam;
    AmpRig<T> low(48000, 48000);
    // At a 48000 Hz host rate no host-rate filter is flagged, and the output section passes the
    // signal through with b0 = 1.
    low.amp.setDomainFilters(PreDomain);
    EXPECT_EQ(low.amp.flags & FxFlags::HostRateFilter, 0U);
    EXPECT_EQ(low.amp.outputSections[0].b0, T(1));

    AmpRig<T> high(88200, 88200);
    high.amp.setDomainFilters(PreDomain);
    EXPECT_NE(high.amp.flags & FxFlags::HostRateFilter, 0U);
    // Expected coefficients are b0 = b1 = sin(w) / (1 + cos(w) + sin(w)) for this w.
    const double w = 2.84952;
    const double d = 1 + std::cos(w) + std::sin(w);
    EXPECT_NEAR(static_cast<double>(high.amp.outputSections[0].b0), std::sin(w) / d, 1e-4);
    EXPECT_EQ(high.amp.outputSections[0].b1, high.amp.outputSections[0].b0);
}

// Gain of a first-order section at frequency f.
template <typename T>
double sectionGain(const FirstOrderSection<T>& s, double f, double fs)
{
    // zi is e^(-j·2πf/fs), so this evaluates |(b0 + b1·zi) / (1 + a1·zi)|. At f = 0, zi = 1, and
    // the result is |b0 + b1| / |1 + a1|.
    const std::complex<double> zi = std::polar(1.0, -2.0 * std::numbers::pi * f / fs);
    return std::abs((static_cast<double>(s.b0) + static_cast<double>(s.b1) * zi) / (1.0 + static_cast<double>(s.a1) * zi));
}

TYPED_TEST(C1987XDomainsTest, TailFiltersHaveTheirCornersAndGains)
{
    using T = TypeParam;
    for (const int32_t rate : kMainRates) {
        AmpRig<T> rig(rate);
        rig.amp.setDomainFilters(MainDomain);
        const C1987X<T>& amp = rig.amp;
        const double fs = rate;
        // Exact gains at DC and at Nyquist are held to 1e-4 for float and 1e-9 for double.
        const double tolerance = sizeof(T) == sizeof(float) ? 1e-4 : 1e-9;
        EXPECT_NEAR(sectionGain(amp.highpass11k, 0.0, fs), 0.0, tolerance);
        EXPECT_NEAR(sectionGain(amp.highpass11k, fs / 2, fs), 1.0, tolerance);
        // sqrt(0.5) is the -3 dB point, so 11 kHz must be the high-pass corner.
        EXPECT_NEAR(sectionGain(amp.highpass11k, 11000.0, fs), std::sqrt(0.5), 1e-3);
        EXPECT_NEAR(sectionGain(amp.lowpass1k8, 0.0, fs), 0.6, tolerance);
        EXPECT_NEAR(sectionGain(amp.dcBlocker, 0.0, fs), 0.0, tolerance);
        EXPECT_NEAR(sectionGain(amp.dcBlocker, 1000.0, fs), 1.0, 1e-3);
        // Backward-Euler corners sit near their nominal frequencies.
        EXPECT_NEAR(sectionGain(amp.lowpass1k8, 1800.0, fs) / 0.6, std::sqrt(0.5), 0.05) << rate;
        EXPECT_NEAR(sectionGain(amp.dcBlocker, 7.4, fs), std::sqrt(0.5), 0.01) << rate;
    }
}

TYPED_TEST(C1987XDomainsTest, ParametersActInTheirOwnDomain)
{
    using T = TypeParam;
    AmpRig<T> rig(96000, 48000);
    EXPECT_EQ(rig.amp.parameterDomain(Low), PostDomain);
    EXPECT_EQ(rig.amp.parameterDomain(High), PostDomain);
    EXPECT_EQ(rig.amp.parameterDomain(Boost), PreDomain);
    EXPECT_EQ(rig.amp.parameterDomain(R21), MainDomain);
    // An id outside the parameter range falls back to the main domain.
    EXPECT_EQ(rig.amp.parameterDomain(200), MainDomain);

    rig.bringUp();
    rig.values[Boost] = 6.0;
    // Boost 6 becomes 10^(6/20) = 10^0.3 ≈ 2.0. Only the pre domain starts the glide, and only
    // snapping in AllDomains finishes it.
    rig.amp.setParameter(Boost, MainDomain);
    EXPECT_FALSE(rig.amp.boostRamp.busy) << "Boost ignores the main domain";
    rig.amp.setParameter(Boost, PreDomain);
    EXPECT_TRUE(rig.amp.boostRamp.busy);
    rig.amp.snapParameter(Boost, MainDomain);
    EXPECT_TRUE(rig.amp.boostRamp.busy);
    rig.amp.snapParameter(Boost, AllDomains);
    EXPECT_FALSE(rig.amp.boostRamp.busy);
    EXPECT_NEAR(static_cast<double>(rig.amp.boostRamp.current), std::pow(10.0, 0.3), 1e-5);
}

TYPED_TEST(C1987XDomainsTest, SnappingFinishesTheGlidesOfAParameterGroup)
{
    using T = TypeParam;
    AmpRig<T> rig(96000, 48000);
    rig.bringUp();
    C1987X<T>& amp = rig.amp;
    // std::array<T, N>{value} sets only the first element and zeros the rest, which is enough to
    // make each bank glide.
    auto startGlides = [&amp](T value) {
        amp.toneStackBank.coefficients.setTargets(std::array<T, 8>{value});
        amp.powerAmpLoopBank.coefficients.setTargets(std::array<T, 20>{value});
        amp.shelfBanks.low.bank.setTargets(std::array<T, 4>{value});
        amp.triodeStages[0].coupling.setTargets(std::array<T, 3>{value});
    };
    startGlides(T(0.5));
    // Snapping by parameter finishes only the glides that parameter drives: Treble completes the
    // tone stack but leaves the loop bank gliding.
    amp.snapParameter(Treble, MainDomain);
    EXPECT_FALSE(amp.toneStackBank.coefficients.isBusy());
    EXPECT_TRUE(amp.powerAmpLoopBank.coefficients.isBusy());
    amp.snapParameter(Low, MainDomain);
    EXPECT_TRUE(amp.shelfBanks.low.bank.isBusy()) << "Low acts in the post domain";
    amp.snapParameter(Low, PostDomain);
    EXPECT_FALSE(amp.shelfBanks.low.bank.isBusy());
    amp.snapParameter(R21, AllDomains);
    EXPECT_FALSE(amp.powerAmpLoopBank.coefficients.isBusy());
    // The not-available id R3, id 5 below the range and id 80 above it must each leave the
    // coupling glide running.
    amp.snapParameter(R3, AllDomains);
    amp.snapParameter(5, AllDomains);
    amp.snapParameter(80, AllDomains);
    EXPECT_TRUE(amp.triodeStages[0].coupling.isBusy()) << "not-available and outside ids snap nothing";
    amp.snapParameter(C1, AllDomains);
    EXPECT_FALSE(amp.triodeStages[0].coupling.isBusy());

    // snapAll(1) leaves the valve couplings gliding; the main-domain clear snaps them.
    startGlides(T(0.25));
    // snapAll(MainDomain) completes the banks but not the valve couplings; clearState on the main
    // domain is what settles those.
    amp.snapAll(MainDomain);
    EXPECT_FALSE(amp.toneStackBank.coefficients.isBusy());
    EXPECT_TRUE(amp.triodeStages[0].coupling.isBusy());
    amp.clearState(MainDomain);
    EXPECT_FALSE(amp.triodeStages[0].coupling.isBusy());
}

TYPED_TEST(C1987XDomainsTest, PostStageRunsLowThenHighThenTheOutputGain)
{
    using T = TypeParam;
    AmpRig<T> rig(96000, 48000);
    rig.bringUp();
    C1987X<T>& amp = rig.amp;
    // The output ramp is snapped, so the gain stays constant over the block.
    amp.outputRamp.snap();
    // Shelves with audible weights; reference copies stepped low shelf first, then high.
    amp.shelfBanks.low.bank.setTargets(std::array<T, 4>{T(0.05), T(1.2), T(0.8), T(0.1)});
    amp.shelfBanks.high.bank.setTargets(std::array<T, 4>{T(0.3), T(1.4), T(-0.5), T(-0.2)});
    // Both shelves are snapped before the copies are taken, so copy and model start from identical
    // coefficients.
    amp.snapParameter(Low, PostDomain);
    amp.snapParameter(High, AllDomains);
    auto low = amp.shelfBanks.low;
    auto high = amp.shelfBanks.high;
    std::vector<T> block(64);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<T>(std::sin(0.3 * static_cast<double>(i)));
    }
    std::vector<T> expected(block.size());
    for (std::size_t i = 0; i < block.size(); ++i) {
        // The order is low shelf, then high shelf, then the output gain, which rests at 1.5 after
        // this bring-up.
        expected[i] = high.step(low.step(block[i])) * T(1.5);
    }
    amp.processPost(block.data(), static_cast<int32_t>(block.size()));
    EXPECT_EQ(block, expected);
}

// Shelves and output gain gliding together, the stream cut so that glides start in one
// block and end inside another: every sample and the kept states match sections and a ramp
// stepped one sample at a time.
TYPED_TEST(C1987XDomainsTest, PostStageGlidesAcrossBlocksLikeItsSectionsSteppedSampleBySample)
{
    using T = TypeParam;
    AmpRig<T> rig(96000, 48000);
    rig.bringUp();
    C1987X<T>& amp = rig.amp;
    amp.snapAll(PostDomain);
    // The output glide is made 150 samples long, so it ends later than the 96-sample shelf glides.
    amp.outputRamp.setLength(T(150));
    amp.outputRamp.setTarget(T(0.7));
    amp.shelfBanks.low.bank.setTargets(std::array<T, 4>{T(0.05), T(1.2), T(0.8), T(0.1)});
    amp.shelfBanks.high.bank.setTargets(std::array<T, 4>{T(0.3), T(1.4), T(-0.5), T(-0.2)});
    ASSERT_TRUE(amp.shelfBanks.low.bank.isBusy());
    ASSERT_EQ(amp.shelfBanks.low.bank.length[0], 96);
    // The copies are taken with glides pending, so they replay the same glides one sample at a
    // time.
    auto low = amp.shelfBanks.low;
    auto high = amp.shelfBanks.high;
    auto output = amp.outputRamp;
    std::vector<T> stream(400);
    for (std::size_t i = 0; i < stream.size(); ++i) {
        stream[i] = static_cast<T>(std::sin(0.3 * static_cast<double>(i)));
    }
    std::vector<T> expected(stream.size());
    for (std::size_t i = 0; i < stream.size(); ++i) {
        // Each glide advances before the section that uses it steps, and the output gain is read
        // after its advance.
        output.advance();
        low.bank.advance();
        const T x = low.step(stream[i]);
        high.bank.advance();
        expected[i] = high.step(x) * output.current;
    }
    std::vector<T> block = stream;
    std::size_t done = 0;
    // The blocks sum to 400, cut at 37, 38, 102 and 162. The shelf glides end at 96, inside the
    // third block, and the output glide at 150, inside the fourth.
    for (const std::size_t length : {37, 1, 64, 60, 238}) { // glides end at 96 and 150
        amp.processPost(block.data() + done, static_cast<int32_t>(length));
        done += length;
    }
    ASSERT_EQ(done, block.size());
    EXPECT_EQ(block, expected);
    EXPECT_FALSE(amp.outputRamp.busy);
    EXPECT_EQ(amp.outputRamp.current, T(0.7));
    EXPECT_FALSE(amp.shelfBanks.high.bank.isBusy());
    // Beyond the outputs, every kept state must match the stepped copies, so that the next block
    // continues from identical memory.
    EXPECT_EQ(amp.shelfBanks.low.bank.current, low.bank.current);
    EXPECT_EQ(amp.shelfBanks.low.bandState, low.bandState);
    EXPECT_EQ(amp.shelfBanks.low.lowState, low.lowState);
    EXPECT_EQ(amp.shelfBanks.low.previousInput, low.previousInput);
    EXPECT_EQ(amp.shelfBanks.high.bandState, high.bandState);
    EXPECT_EQ(amp.shelfBanks.high.lowState, high.lowState);
}

// A note, then the same note after a loud passage, its silent tail and a main-domain clear:
// the clear leaves the circuit where set-up and settle left it, so the two outputs are the
// same bits, in every channel mode.
TYPED_TEST(C1987XDomainsTest, ClearingReturnsTheMainStageToItsSettledState)
{
    using T = TypeParam;
    // A 441 Hz plus 3001 Hz note at 96 kHz. The loud input is a 0.9-amplitude sine, followed by
    // 24000 silent samples, a quarter second.
    std::vector<T> note(4000);
    for (std::size_t i = 0; i < note.size(); ++i) {
        const double t = static_cast<double>(i) / 96000.0;
        note[i] = static_cast<T>(0.3 * std::sin(2.0 * std::numbers::pi * 441.0 * t) +
                                 0.1 * std::sin(2.0 * std::numbers::pi * 3001.0 * t));
    }
    std::vector<T> loud(20000);
    for (std::size_t i = 0; i < loud.size(); ++i) {
        loud[i] = static_cast<T>(0.9 * std::sin(0.05 * static_cast<double>(i)));
    }
    // Channel modes 0 through 8 are each run twice: once on a fresh model, and once after loud
    // input, silence and a main-domain clear.
    for (int32_t mode = 0; mode < 9; ++mode) {
        AmpRig<T> settled(96000, 48000);
        settled.values[ChMode] = mode;
        settled.bringUp();
        const std::vector<T> expected = settled.runMain(note);

        AmpRig<T> cleared(96000, 48000);
        cleared.values[ChMode] = mode;
        cleared.bringUp();
        cleared.runMain(loud);
        cleared.runMain(std::vector<T>(24000, T(0)));
        cleared.amp.clearState(MainDomain);
        // Bit-exact equality: the clear must restore exactly the settled state, not merely a close
        // one.
        EXPECT_EQ(cleared.runMain(note), expected) << "mode " << mode;
    }
}

TYPED_TEST(C1987XDomainsTest, ClearingZeroesTheMemoriesOfItsDomainOnly)
{
    using T = TypeParam;
    AmpRig<T> rig(96000, 48000);
    rig.bringUp();
    C1987X<T>& amp = rig.amp;
    // A steady 0.8 drives the sag gain away from 1 and leaves state in the DC blocker, as the
    // assertions below require.
    std::vector<T> loud(2000, T(0.8));
    amp.processMain(loud.data(), 2000);
    std::vector<T> ones(100, T(1));
    amp.processPost(ones.data(), 100);
    const T gain = amp.outputRamp.current;
    ASSERT_NE(amp.sagGain.value, T(1));
    ASSERT_NE(amp.dcBlocker.state, T(0));

    // Neither the pre-domain clear nor the AllDomains clear resets the DC blocker.
    amp.clearState(PreDomain);
    amp.clearState(AllDomains);
    EXPECT_NE(amp.dcBlocker.state, T(0));
    amp.clearState(PostDomain);
    // The post clear leaves the output gain as it was.
    EXPECT_EQ(amp.outputRamp.current, gain) << "the output gain is not a memory";
    EXPECT_NE(amp.dcBlocker.state, T(0));
    // Only the main-domain clear resets the DC blocker, the sag gain, the stage bias and the
    // tone-stack states.
    amp.clearState(MainDomain);
    EXPECT_EQ(amp.dcBlocker.state, T(0));
    EXPECT_EQ(amp.sagGain.value, T(1));
    EXPECT_EQ(amp.triodeStages[2].biasShift, amp.triodeStages[2].biasRest);
    EXPECT_EQ(amp.toneStackBank.states, (std::array<T, 4>{}));
}

} // namespace
} // namespace keltor
