#include "AmpRig.h"

#include "dsp/core/FxFlags.h"
#include "params/ChannelMode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace keltor {
namespace {

template <typename T>
class C1987XCircuitTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(C1987XCircuitTest, SampleTypes);

template <typename T>
std::vector<T> tone(int32_t rate, double frequency, double amplitude, double seconds)
{
    std::vector<T> x(static_cast<std::size_t>(rate * seconds));
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = static_cast<T>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate));
    }
    return x;
}

template <typename T>
double peak(const std::vector<T>& x)
{
    double m = 0.0;
    for (const T v : x) {
        m = std::max(m, std::fabs(static_cast<double>(v)));
    }
    return m;
}

template <typename T>
bool allFinite(const std::vector<T>& x)
{
    for (const T v : x) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

bool overloaded(const CFX<float>& fx) { return (fx.flags & FxFlags::Overload) != 0; }
bool overloaded(const CFX<double>& fx) { return (fx.flags & FxFlags::Overload) != 0; }

TYPED_TEST(C1987XCircuitTest, AfterSettleSilenceStaysSilentInEveryModeAtEveryMainRate)
{
    using T = TypeParam;
    // "At rest" within the precision of T: offsets cancel the rest outputs to a few ulps.
    const double tolerance = sizeof(T) == sizeof(float) ? 1e-7 : 1e-15;
    for (const int32_t rate : kMainRates) {
        AmpRig<T> rig(rate);
        rig.bringUp();
        for (int32_t mode = 0; mode < kChannelModeCount; ++mode) {
            rig.selectMode(mode);
            const std::vector<T> out = rig.runMain(std::vector<T>(512, T(0)));
            EXPECT_LE(peak(out), tolerance) << "mode " << mode << " at " << rate << " Hz";
            EXPECT_FALSE(overloaded(rig.amp));
        }
    }
}

TYPED_TEST(C1987XCircuitTest, EveryModePassesAToneWithoutOverload)
{
    using T = TypeParam;
    for (const int32_t rate : {44100, 192000}) {
        AmpRig<T> rig(rate);
        rig.values[Loudness2] = 5.0; // at its default of 0 the Ch.2 volume mutes the Ch.2 paths
        rig.bringUp();
        for (int32_t mode = 0; mode < kChannelModeCount; ++mode) {
            rig.selectMode(mode);
            const std::vector<T> out = rig.runMain(tone<T>(rate, 220.0, 0.5, 0.25));
            EXPECT_TRUE(allFinite(out)) << "mode " << mode;
            EXPECT_GT(peak(out), 1e-4) << "mode " << mode << ": the tone reaches the output";
            EXPECT_FALSE(overloaded(rig.amp)) << "mode " << mode;
        }
    }
}

TYPED_TEST(C1987XCircuitTest, BlocksOfAnyLengthGiveTheSameOutput)
{
    using T = TypeParam;
    const std::vector<T> input = tone<T>(96000, 330.0, 0.7, 0.1);
    for (int32_t mode = 0; mode < kChannelModeCount; ++mode) {
        AmpRig<T> whole(96000);
        AmpRig<T> split(96000);
        for (AmpRig<T>* rig : {&whole, &split}) {
            rig->bringUp();
            rig->selectMode(mode);
        }
        const std::vector<T> expected = whole.runMain(input);
        std::vector<T> pieces = input;
        const int32_t sizes[] = {1, 7, 512, 13, 333, 64, 2, 511, 100};
        std::size_t position = 0;
        for (std::size_t k = 0; position < pieces.size(); ++k) {
            const auto count = std::min<std::size_t>(static_cast<std::size_t>(sizes[k % 9]), pieces.size() - position);
            split.amp.processMain(pieces.data() + position, static_cast<int32_t>(count));
            position += count;
        }
        EXPECT_EQ(pieces, expected) << "mode " << mode;
    }
}

TYPED_TEST(C1987XCircuitTest, SettleStartsFromTheBiasStoredForJumpOrForTheOtherModes)
{
    using T = TypeParam;
    AmpRig<T> rig(96000);
    rig.bringUp(); // default mode: Jump
    const T jumpBias = rig.amp.savedBias[0][1];
    // Settled: the bias is where the grid current it causes at zero input holds it.
    T q;
    const T r = rig.amp.triodeStages[0].gridCurrent(rig.amp.triodeStages[0].biasFeedback * jumpBias, q);
    EXPECT_NEAR(static_cast<double>(r), static_cast<double>(jumpBias), sizeof(T) == sizeof(float) ? 1e-6 : 1e-14);
    EXPECT_LT(jumpBias, T(-0.05));
    EXPECT_EQ(rig.amp.triodeStages[0].biasShift, jumpBias);
    rig.selectMode(static_cast<int32_t>(ChannelMode::Ch1High));
    const T otherBias = rig.amp.savedBias[0][0];
    EXPECT_EQ(rig.amp.triodeStages[0].biasShift, otherBias);
    EXPECT_EQ(rig.amp.savedBias[0][1], jumpBias) << "the Jump set is kept while another mode runs";
    // Two settles in a row: the second begins where the first ended and stays there.
    rig.amp.settle();
    EXPECT_EQ(rig.amp.triodeStages[0].biasShift, otherBias);
}

TYPED_TEST(C1987XCircuitTest, OutputFadesInAfterARebuildThatChangedAGainResistor)
{
    using T = TypeParam;
    AmpRig<T> rig(96000, 48000);
    // Both shelves flat (0 dB), so the post stage is the output gain alone.
    rig.values[Low] = 3.5;
    rig.values[High] = 10.0;
    // Fresh: the post stage is silent.
    std::vector<T> block(64, T(1));
    rig.amp.processPost(block.data(), 64);
    EXPECT_EQ(peak(block), 0.0);

    rig.bringUp(); // pushes R1 and the other gain resistors, then settles
    const int32_t length = 24000; // round(0.5 * 48000)
    std::vector<T> ones(length + 10, T(1));
    rig.amp.processPost(ones.data(), static_cast<int32_t>(ones.size()));
    EXPECT_NEAR(static_cast<double>(ones[0]), 1.5 / length, 1e-6);
    EXPECT_NEAR(static_cast<double>(ones[length / 2 - 1]), 0.75, 1e-4);
    EXPECT_EQ(ones[length - 1], T(1.5));
    EXPECT_EQ(ones[length + 5], T(1.5));

    // A settle without a flagged part change leaves the gain where it is.
    rig.amp.settle();
    std::vector<T> more(8, T(1));
    rig.amp.processPost(more.data(), 8);
    EXPECT_EQ(more[0], T(1.5));
    // A change of R17 flags the next settle: the gain starts again from 0.
    rig.setValue(R17, 4.0);
    rig.amp.settle();
    more.assign(8, T(1));
    rig.amp.processPost(more.data(), 8);
    EXPECT_NEAR(static_cast<double>(more[0]), 1.5 / length, 1e-6);
}

TYPED_TEST(C1987XCircuitTest, BoostSetsAGainThatGlidesOverTwoMilliseconds)
{
    using T = TypeParam;
    AmpRig<T> rig(96000, 48000);
    rig.bringUp();
    std::vector<T> ones(8, T(1));
    rig.amp.processPre(ones.data(), 8);
    EXPECT_EQ(ones[7], T(1)) << "Boost at 0 dB: unity gain after the set-up's snap";

    rig.setValue(Boost, 20.0);
    const int32_t length = 96; // round(0.002 * 48000)
    std::vector<T> block(length + 4, T(1));
    rig.amp.processPre(block.data(), static_cast<int32_t>(block.size()));
    EXPECT_NEAR(static_cast<double>(block[0]), 1.0 + 9.0 / length, 1e-5);
    EXPECT_NEAR(static_cast<double>(block[length / 2 - 1]), 5.5, 1e-4);
    EXPECT_EQ(block[length - 1], T(10));
    EXPECT_EQ(block[length + 3], T(10));

    // The same value again starts no glide.
    rig.setValue(Boost, 20.0);
    EXPECT_FALSE(rig.amp.boostRamp.busy);
}

TYPED_TEST(C1987XCircuitTest, BadInputCallsForARebuildWhichRecoversTheCircuit)
{
    using T = TypeParam;
    for (const T bad : {std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity(), T(1e30)}) {
        for (int32_t mode = 0; mode < kChannelModeCount; ++mode) {
            SCOPED_TRACE(testing::Message() << "input " << bad << ", mode " << mode);
            AmpRig<T> rig(48000);
            rig.values[Loudness2] = 5.0;
            rig.bringUp();
            rig.selectMode(mode);
            std::vector<T> block = tone<T>(48000, 220.0, 0.5, 0.01);
            block[100] = bad;
            const std::vector<T> out = rig.runMain(block);
            EXPECT_TRUE(allFinite(out)) << "the output curves keep the output finite";

            // What the engine does on Overload: fade out, rebuild, clear the bit, fade in.
            if (overloaded(rig.amp)) {
                rig.rebuild();
                rig.amp.flags &= ~FxFlags::Overload;
            }
            const std::vector<T> after = rig.runMain(tone<T>(48000, 220.0, 0.5, 0.1));
            EXPECT_TRUE(allFinite(after));
            EXPECT_GT(peak(after), 1e-3);
            EXPECT_FALSE(overloaded(rig.amp));
        }
    }
}

// Jump's input network has no runaway test of its own: an output of it that is not
// finite sets the bit on that very sample, so the rest of the block runs exactly as a
// block that starts with the bit set (the block cut right after the bad sample).
TYPED_TEST(C1987XCircuitTest, JumpInputThatIsNotFiniteSetsTheBitOnItsOwnSample)
{
    using T = TypeParam;
    constexpr std::size_t kBad = 100;
    for (const T bad : {std::numeric_limits<T>::infinity(), -std::numeric_limits<T>::infinity(),
                        std::numeric_limits<T>::quiet_NaN()}) {
        SCOPED_TRACE(testing::Message() << "input " << bad);
        AmpRig<T> whole(48000);
        AmpRig<T> cut(48000);
        for (AmpRig<T>* rig : {&whole, &cut}) {
            rig->values[Loudness2] = 5.0;
            rig->bringUp();
            rig->selectMode(static_cast<int32_t>(ChannelMode::Jump));
        }
        std::vector<T> block = tone<T>(48000, 220.0, 0.5, 0.01);
        block[kBad] = bad;
        const std::vector<T> once = whole.runMain(block);
        std::vector<T> inTwo = cut.runMain(std::vector<T>(block.begin(), block.begin() + kBad + 1));
        ASSERT_TRUE(overloaded(cut.amp));
        const std::vector<T> rest = cut.runMain(std::vector<T>(block.begin() + kBad + 1, block.end()));
        inTwo.insert(inTwo.end(), rest.begin(), rest.end());
        ASSERT_EQ(once.size(), inTwo.size());
        for (std::size_t i = 0; i < once.size(); ++i) {
            ASSERT_EQ(once[i], inTwo[i]) << "sample " << i;
        }
        EXPECT_TRUE(overloaded(whole.amp));
    }
}

TYPED_TEST(C1987XCircuitTest, AClearAlsoRecoversFromInputThatIsNotANumber)
{
    using T = TypeParam;
    AmpRig<T> rig(48000);
    rig.bringUp();
    rig.selectMode(static_cast<int32_t>(ChannelMode::Ch1High));
    std::vector<T> block(32, std::numeric_limits<T>::quiet_NaN());
    rig.runMain(block);
    EXPECT_TRUE(overloaded(rig.amp));
    rig.amp.clearState(MainDomain);
    rig.amp.snapAll(MainDomain);
    rig.amp.flags &= ~FxFlags::Overload;
    const std::vector<T> after = rig.runMain(tone<T>(48000, 220.0, 0.5, 0.05));
    EXPECT_TRUE(allFinite(after));
    EXPECT_GT(peak(after), 1e-3);
}

TYPED_TEST(C1987XCircuitTest, ARunawayFreezesEveryNetworkButTheJumpInput)
{
    using T = TypeParam;
    AmpRig<T> rig(48000);
    rig.bringUp(); // Jump
    // A tone-stack state past its limit trips the bit on the next sample.
    rig.amp.toneStackBank.states[0] = T(1000.5);
    rig.runMain(std::vector<T>(1, T(0.1)));
    ASSERT_TRUE(overloaded(rig.amp));

    const auto toneStates = rig.amp.toneStackBank.states;
    const auto loopStates = rig.amp.powerAmpLoopBank.states;
    const auto volumeStates = rig.amp.ch1VolumeBank.states;
    const auto jumpStates = rig.amp.jumpInputBank.states;
    rig.amp.jumpInputBank.coefficients.setTargets(std::array<T, 8>{T(-0.2), T(0.3), T(1), T(0), T(0), T(1), T(0), T(0)});
    rig.amp.jumpInputBank.coefficients.snap();
    rig.runMain(tone<T>(48000, 220.0, 0.5, 0.01));
    EXPECT_TRUE(overloaded(rig.amp));
    EXPECT_EQ(rig.amp.toneStackBank.states, toneStates);
    EXPECT_EQ(rig.amp.powerAmpLoopBank.states, loopStates);
    EXPECT_EQ(rig.amp.ch1VolumeBank.states, volumeStates);
    EXPECT_NE(rig.amp.jumpInputBank.states, jumpStates) << "the Jump input network keeps running";
}

TYPED_TEST(C1987XCircuitTest, AStateOfExactlyTheLimitDoesNotTrip)
{
    using T = TypeParam;
    AmpRig<T> rig(48000);
    rig.bringUp();
    // Gains 0, so the state holds its value through the step; taps 0, so nothing reaches the loop.
    rig.amp.toneStackBank.coefficients.setTargets(std::array<T, 8>{});
    rig.amp.toneStackBank.coefficients.snap();
    rig.amp.toneStackBank.states[0] = T(1000);
    rig.runMain(std::vector<T>(1, T(0)));
    EXPECT_FALSE(overloaded(rig.amp));
    rig.amp.toneStackBank.states[0] = T(-1000.5);
    rig.runMain(std::vector<T>(1, T(0)));
    EXPECT_TRUE(overloaded(rig.amp)) << "a runaway toward minus also trips";
}

TYPED_TEST(C1987XCircuitTest, TheChLowInputNetworkRunsAheadOfTheSecondValve)
{
    using T = TypeParam;
    AmpRig<T> rig(48000);
    rig.bringUp();
    rig.selectMode(static_cast<int32_t>(ChannelMode::ChLow));
    // A network that mutes its input silences the Ch.Low path.
    rig.amp.chLowInputBank.coefficients.setTargets(std::array<T, 7>{});
    rig.amp.chLowInputBank.coefficients.snap();
    EXPECT_LE(peak(rig.runMain(tone<T>(48000, 220.0, 0.5, 0.05))), 1e-6);
    // A runaway of its first state trips the bit.
    rig.amp.chLowInputBank.states[0] = T(2000);
    rig.runMain(std::vector<T>(1, T(0)));
    EXPECT_TRUE(overloaded(rig.amp));
}

TYPED_TEST(C1987XCircuitTest, SwitchingModesLeavesTheOtherPathsAlone)
{
    using T = TypeParam;
    AmpRig<T> rig(48000);
    rig.bringUp();
    rig.selectMode(static_cast<int32_t>(ChannelMode::Ch2High));
    rig.amp.ch1VolumeBank.states = {T(0.1), T(0.2), T(0.3), T(0.4), T(0.5)};
    rig.runMain(tone<T>(48000, 220.0, 0.5, 0.01));
    EXPECT_EQ(rig.amp.ch1VolumeBank.states, (std::array<T, 5>{T(0.1), T(0.2), T(0.3), T(0.4), T(0.5)}));
}

TYPED_TEST(C1987XCircuitTest, TheJumpModeLoadsItsOwnInputValveCurves)
{
    using T = TypeParam;
    AmpRig<T> rig(48000);
    rig.bringUp();
    rig.selectMode(static_cast<int32_t>(ChannelMode::Ch1High));
    rig.amp.setParameter(ChMode, AllDomains);
    EXPECT_EQ(rig.amp.triodeStages[0].plateCurve.thresholds[0], T(0.036));
    const auto grid = rig.amp.triodeStages[0].gridCurve.thresholds;
    const auto stage2Plate = rig.amp.triodeStages[1].plateCurve.thresholds;
    const auto stage2Grid = rig.amp.triodeStages[1].gridCurve.thresholds;
    rig.selectMode(static_cast<int32_t>(ChannelMode::Jump));
    EXPECT_EQ(rig.amp.triodeStages[0].plateCurve.thresholds[0], T(0.0144));
    EXPECT_EQ(rig.amp.triodeStages[0].gridCurve.thresholds, grid);
    EXPECT_NE(rig.amp.triodeStages[1].plateCurve.thresholds, stage2Plate);
    EXPECT_NE(rig.amp.triodeStages[1].gridCurve.thresholds, stage2Grid);
}

TYPED_TEST(C1987XCircuitTest, CouplingIsDesignedForTheMainRateInForceNow)
{
    using T = TypeParam;
    AmpRig<T> rig(48000);
    rig.bringUp();
    TriodeStage<T>& stage = rig.amp.triodeStages[0];
    stage.resistanceB = T(820);
    // The main rate moves on before the stages' own rate is set up again.
    rig.rates[MainDomain] = 192000;
    rig.amp.updateStageCoupling(0, T(6.8e-7));
    const std::array<T, 3> designed = stage.coupling.target;
    TriodeStage<T> reference;
    reference.resistanceB = T(820);
    reference.sampleRate = T(192000);
    reference.updateCoupling(T(6.8e-7), T(0.67));
    EXPECT_EQ(designed, reference.coupling.target);
    // Without a capacitor: the plain divider, whatever the rate.
    rig.amp.updateStageCoupling(0, T(0));
    EXPECT_EQ(stage.coupling.target[0], T(-1));
    EXPECT_NEAR(static_cast<double>(stage.coupling.target[2]), 0.67 * 820 / 2120, 1e-7);
}

TYPED_TEST(C1987XCircuitTest, DriverClipLimitsTheNegativeHalfWaveOnly)
{
    using T = TypeParam;
    AmpRig<T> rig(48000);
    rig.amp.middleRotation = T(0.5);
    rig.amp.updateDriverClip();
    const SoftLimit<T>& clip = rig.amp.toneStackDriverClip;
    // VR6 25 k at half rotation plus R13 33 k, in parallel with R12 100 k.
    const double a = 0.5 * 25000 + 33000;
    const double level = 6e-6 / (1 / a + 1 / 100000.0);
    EXPECT_NEAR(static_cast<double>(clip.level), level, level * 1e-6);
    EXPECT_NEAR(static_cast<double>(clip.knee), std::max(level - 0.005, 0.0), 1e-7);
    EXPECT_NEAR(static_cast<double>(clip.limit), level + std::min(level, 0.005), 1e-7);
    // The circuit applies it to the negated signal: positive values pass.
    EXPECT_EQ(-clip.apply(-T(0.9)), T(0.9));
    EXPECT_EQ(-clip.apply(T(0.9)), -clip.level);
}

} // namespace
} // namespace keltor
