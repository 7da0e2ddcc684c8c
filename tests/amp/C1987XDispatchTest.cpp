// Which designers each parameter's handler runs: a change of one value reaches exactly
// the networks, stages and fields that depend on it in the current channel mode.
#include "AmpRig.h"
#include "ModelObservables.h"

#include "dsp/amp/PostPhaseInverterDesign.h"
#include "dsp/amp/PowerAmpLoopDesign.h"
#include "params/ChannelMode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace keltor {
namespace {

// Typed fixture: every dispatch test runs once with float samples and once with double samples.
template <typename T>
class C1987XDispatchTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(C1987XDispatchTest, SampleTypes);

// The channel modes as int32_t, so they fit HandlerCase::mode and can also be passed as the value
// of the ChMode parameter, as the first three rows do.
constexpr int32_t kCh1High = static_cast<int32_t>(ChannelMode::Ch1High);
constexpr int32_t kCascade = static_cast<int32_t>(ChannelMode::Cascade);
constexpr int32_t kChHigh = static_cast<int32_t>(ChannelMode::ChHigh);
constexpr int32_t kChLow = static_cast<int32_t>(ChannelMode::ChLow);

// One row of the dispatch table: bring the model up in mode, set id to value, and expect exactly
// the observables in reaches to change.
struct HandlerCase {
    int32_t mode;
    int32_t id;
    double value;
    // An OR of observable bits. Zero means the change must leave every observable untouched, and
    // such a row does not count towards the coverage test.
    uint64_t reaches;
    // Each pair is written into the rig's values before bring-up, so it shapes the state that is
    // captured as "before". The R18 rows show the effect: with no context R18 reaches nothing, and
    // with PresenceType 1 it reaches kTail.
    std::vector<std::pair<int32_t, double>> context{}; // values set (and pushed) before
};

// Shared masks: kTail is the set reached by the PresenceType, R21, VR8 and context-R18 rows, and
// R17 and R20 add RebuildPending to it. kLoadChange is shared by the Attenuator and DumpingFactor
// rows.
constexpr uint64_t kTail = Loop | LoopScalars | PpiNetworkA | PpiNetworkB | HalfA | HalfB;
constexpr uint64_t kLoadChange = Loop | SpeakerLoad | EnvelopeScale;

// LOUDNESS2 at 5 in every case, so that the Ch.2 pot is neither shorted nor at its end.
const std::vector<HandlerCase>& handlerCases()
{
    // A function-local static, built on first use and shared by the dispatch test and the coverage
    // test, which both walk the same rows. Several ids appear once per mode (R2, R8, R46, C26),
    // because what they reach depends on the channel mode.
    static const std::vector<HandlerCase> cases = {
        {kCh1High, ChMode, kCascade, InputSection2 | CascadeNetwork | InterStage | Stage3 | Stage4 | RebuildPending},
        {kCh1High, ChMode, 4, JumpInput | JumpVolume | InputCurves | RebuildPending},
        {kCh1High, ChMode, kChLow, ChLowInput | ChOutput | Stage3 | RebuildPending},
        {kCh1High, Attenuator, 0, kLoadChange},
        {kCh1High, Presence, 2, Loop},
        {kCh1High, Bass, 8, ToneStack},
        {kCh1High, Middle, 8, ToneStack | DriverClip},
        {kCh1High, Treble, 3, ToneStack},
        {kCh1High, Loudness1, 5, InputSection1 | Ch1Volume | Stage3},
        {kCh1High, Loudness2, 8, Ch1Volume | Stage3 | Stage4},
        {kCh1High, Master, 5, ToneStack},
        {kCh1High, PpiVolume, 5, Loop | LoopScalars | PpiNetworkA | PpiNetworkB},
        {kCh1High, Low, 8, LowShelf},
        {kCh1High, High, 3, HighShelf},
        {kCh1High, Boost, 10, BoostGain},
        {kCh1High, PTubeBias, -25, PowerValves},
        {kCh1High, PresenceType, 1, kTail},
        {kCh1High, BypassMaster, 0, ToneStack, {{Master, 10.0}}},
        {kCh1High, DumpingFactor, 2, kLoadChange},
        {kCh1High, R1, 5, InputSection1 | Stage1 | RebuildPending},
        {kCascade, R1, 5, Stage1 | Stage4 | RebuildPending},
        {kCh1High, R2, 5, Stage2 | RebuildPending},
        {kCascade, R2, 5, InputSection2 | CascadeNetwork | Stage2 | RebuildPending},
        {kChHigh, R2, 5, InterStage | Stage2 | Stage4 | RebuildPending},
        {kChLow, R2, 5, ChLowInput | Stage2 | RebuildPending},
        {kCh1High, R3, 2, 0},
        {kCh1High, R7, 5, InputSection1},
        {kCascade, R7, 5, InputSection2 | CascadeNetwork},
        {kCh1High, R8, 5, 0},
        {kChHigh, R8, 5, InputSection1 | InterStage},
        {kChLow, R8, 5, ChLowInput},
        {kCh1High, R9, 5, Ch1Volume | Stage3},
        {kCh1High, R10, 5, Ch1Volume | Stage3 | Stage4},
        {kCh1High, R11, 5, Ch1Volume | Stage3 | RebuildPending},
        {kCh1High, R12, 3, DriverClip},
        {kCh1High, R13, 2, ToneStack | DriverClip},
        {kCh1High, R17, 2, kTail | RebuildPending},
        {kCh1High, R18, 2, 0},
        {kCh1High, R18, 2, kTail, {{PresenceType, 1.0}}},
        {kCh1High, R20, 3, kTail | RebuildPending},
        {kCh1High, R21, 3, kTail},
        {kCh1High, R22, 5, Loop | LoopScalars | PpiNetworkA | PpiNetworkB},
        {kCh1High, R23, 3, Loop | PpiNetworkA | PpiNetworkB},
        {kCh1High, R24, 3, Loop | PpiNetworkA | PpiNetworkB},
        {kCh1High, R25, 5, Loop | LoopScalars | PpiNetworkA | PpiNetworkB},
        {kCh1High, R34, 6, PpiNetworkA | PpiNetworkB},
        {kCh1High, R35, 6, PpiNetworkA | PpiNetworkB},
        {kCh1High, R44, 5, Ch1Volume},
        {kCh1High, R46, 5, 0},
        {kChHigh, R46, 5, InterStage},
        {kChLow, R46, 5, ChLowInput},
        {kCh1High, VR3, 5, Ch1Volume | Stage3 | Stage4},
        {kCh1High, VR4, 5, Ch1Volume | Stage3},
        {kCh1High, VR4Master, 5, ToneStack, {{BypassMaster, 0.0}}},
        {kCh1High, VR5, 5, ToneStack},
        {kCh1High, VR6, 8, ToneStack | DriverClip},
        {kCh1High, VR7, 5, ToneStack},
        {kCh1High, VR8, 2, kTail},
        {kCh1High, C1, 5, Stage1},
        {kCascade, C1, 5, Stage1 | Stage4},
        {kCh1High, C2, 5, Stage2},
        {kChHigh, C2, 5, Stage2 | Stage4},
        {kCh1High, C3, 2, Ch1Volume},
        {kCh1High, C4, 2, Ch1Volume},
        {kCh1High, C5, 8, Ch1Volume},
        {kCh1High, C6, 8, Ch1Volume},
        {kCh1High, C7, 5, Stage3},
        {kCh1High, C8, 2, ToneStack},
        {kCh1High, C9, 2, ToneStack},
        {kCh1High, C10, 2, ToneStack},
        {kCh1High, C26, 8, 0},
        {kChHigh, C26, 8, InterStage},
        {kChHigh, C27, 8, InterStage},
        {kChLow, C27, 8, ChLowInput},
        {kCh1High, C12, 8, Loop},
        {kCh1High, C14, 2, Loop | PpiNetworkA | PpiNetworkB},
        {kCh1High, C15, 6, PpiNetworkA | PpiNetworkB},
        {kCh1High, C16, 2, Loop | PpiNetworkA | PpiNetworkB},
    };
    return cases;
}

TYPED_TEST(C1987XDispatchTest, EachHandlerReachesTheDesignersOfItsParameter)
{
    using T = TypeParam;
    // Each row gets its own rig, so no earlier row's change leaks into the next row's "before"
    // snapshot.
    for (const HandlerCase& c : handlerCases()) {
        // A fresh model brought up in the case's mode and context: the networks of the
        // other modes hold no design yet.
        AmpRig<T> rig(96000, 48000);
        // Set before the context loop, so a row's context could still override it.
        rig.values[Loudness2] = 5.0;
        rig.values[ChMode] = c.mode;
        for (const auto& [id, value] : c.context) {
            rig.values[static_cast<std::size_t>(id)] = value;
        }
        rig.bringUp();
        // Snapshot taken after bring-up, so only what setValue itself touches shows up in
        // changedFrom's mask.
        const ModelObservables<T> before(rig.amp);
        rig.setValue(c.id, c.value);
        const uint64_t reached = ModelObservables<T>(rig.amp).changedFrom(before);
        // Compares the name lists of the two masks, so a mismatch reports which observables differ
        // and not just two integers.
        EXPECT_EQ(observableNames(reached), observableNames(c.reaches))
            << "id " << c.id << " to " << c.value << " in mode " << c.mode;
    }
}

// Every available circuit parameter has at least one case.
TEST(C1987XDispatchCoverage, EveryAvailableParameterIsCovered)
{
    // Walks every circuit parameter id from kFirstAmpParameterId up to, but not including,
    // kAudioParameterCount.
    for (int32_t id = kFirstAmpParameterId; id < kAudioParameterCount; ++id) {
        // The seven ids that must have no covering row. Every other id in the range must have at
        // least one.
        const bool notAvailable = id == R3 || id == R4 || id == R5 || id == R6 || id == R16 || id == R19 || id == R45;
        bool covered = false;
        for (const HandlerCase& c : handlerCases()) {
            // Only rows with a nonzero mask count. The row {kCh1High, R3, 2, 0} therefore leaves
            // R3 uncovered, as its not-available status requires.
            covered = covered || (c.id == id && c.reaches != 0);
        }
        EXPECT_EQ(covered, !notAvailable) << id;
    }
}

// The post-phase-inverter networks read the scalars the loop has just written: after a
// feedback-resistor change their targets are the design with the new scalars.
TYPED_TEST(C1987XDispatchTest, PostPhaseInverterNetworksFollowTheLoopTheyRead)
{
    using T = TypeParam;
    AmpRig<T> rig(96000, 48000);
    rig.bringUp();
    // The loop scalar as it stands after bring-up, used to show that the R21 change actually moves
    // it.
    const T scalarBefore = rig.amp.loopScalarA;
    rig.setValue(R21, 1.0); // 2200 ohm: much more feedback
    // Without this check, an unchanged scalar would let the network comparison below pass against
    // the old design.
    ASSERT_NE(rig.amp.loopScalarA, scalarBefore);
    C1987X<T>& amp = rig.amp;

    // Rebuilds the loop parts from the amp's own stored part values, with the new R21, and
    // recomputes the scalars independently of the handler.
    PowerAmpLoopParts loop;
    loop.presenceType = 0;
    loop.ppiVolume = static_cast<double>(amp.ppiVolume);
    loop.r17 = static_cast<double>(amp.r17);
    loop.r18 = static_cast<double>(amp.r18);
    loop.r20 = static_cast<double>(amp.r20);
    loop.r21 = 2200.0;
    loop.r22 = static_cast<double>(amp.r22);
    loop.r25 = static_cast<double>(amp.r25);
    loop.vr8 = static_cast<double>(amp.vr8);
    const PowerAmpLoopScalars scalars = powerAmpLoopScalars(loop);
    // Exact equality: the handler must derive the scalars from these same doubles, then cast them
    // to T.
    EXPECT_EQ(amp.loopScalarA, static_cast<T>(scalars.a));
    EXPECT_EQ(amp.loopScalarB, static_cast<T>(scalars.b));

    // The network parts take the loop scalars just written by the handler. Matching targets
    // therefore show the networks were designed after the scalars were updated, not from the
    // scalars in place before the change.
    PostPhaseInverterParts parts;
    parts.presenceType = 0;
    parts.r17 = loop.r17;
    parts.r20 = loop.r20;
    parts.r21 = 2200.0;
    parts.vr8 = loop.vr8;
    parts.r18 = loop.r18;
    parts.r22 = loop.r22;
    parts.r25 = loop.r25;
    parts.ppiVolume = loop.ppiVolume;
    parts.c14 = static_cast<double>(amp.c14);
    parts.c16 = static_cast<double>(amp.c16);
    parts.r23 = static_cast<double>(amp.r23);
    parts.r24 = static_cast<double>(amp.r24);
    // R34, R35 and C15 are given as literals for the knob positions noted beside them, not read
    // from the amp.
    parts.r34 = 1500.0; // knob 3.5
    parts.r35 = 1500.0;
    parts.c15 = 47e-12; // knob 2
    parts.loopScalarA = static_cast<double>(amp.loopScalarA);
    parts.loopScalarB = static_cast<double>(amp.loopScalarB);
    // Designs each side at 96000 and compares it, lane by lane, with the target of the bank
    // indexed by that side.
    for (const PostPhaseInverterSide side : {PostPhaseInverterSide::A, PostPhaseInverterSide::B}) {
        const auto design = designPostPhaseInverterNetwork<T>(side, parts, 96000.0);
        const auto& bank = rig.amp.ppiBanks[static_cast<std::size_t>(side)].coefficients.target;
        for (std::size_t k = 0; k < bank.size(); ++k) {
            // A relative tolerance of 1e-5 allows float rounding. The 1e-12 floor keeps lanes
            // whose design value is zero from demanding exact equality.
            EXPECT_NEAR(static_cast<double>(bank[k]), static_cast<double>(design.lanes[k]),
                        1e-5 * std::fabs(static_cast<double>(design.lanes[k])) + 1e-12)
                << "side " << static_cast<int>(side) << " lane " << k;
        }
    }
}

TYPED_TEST(C1987XDispatchTest, HandlersAtTheEdges)
{
    using T = TypeParam;
    AmpRig<T> rig(96000, 48000);
    rig.bringUp();
    C1987X<T>& amp = rig.amp;

    // Calls outside a parameter's domain, outside 12..79 and for not-available ids change nothing.
    const ModelObservables<T> rest(amp);
    // These values go straight into rig.values and are applied with setParameter, bypassing
    // rig.setValue, so each call decides for itself whether to act.
    rig.values[Boost] = 12.0;
    rig.values[Low] = 9.0;
    rig.values[R3] = 1.0;
    // Boost belongs to the pre domain and Low to the post domain, 80 and 11 lie outside 12..79,
    // and R3 is not available; none of these calls may change anything.
    amp.setParameter(Boost, MainDomain);
    amp.setParameter(Low, MainDomain);
    amp.setParameter(80, AllDomains);
    amp.setParameter(11, AllDomains);
    amp.setParameter(R3, AllDomains);
    EXPECT_EQ(ModelObservables<T>(amp).changedFrom(rest), 0U);
    amp.setParameter(Boost, PreDomain);
    // Applied in its own domain, Boost 12 becomes a ramp target of 10^(12/20) = 10^0.6 ≈ 3.98.
    EXPECT_NEAR(static_cast<double>(amp.boostRamp.target), std::pow(10.0, 0.6), 1e-5);

    // C1 at knob 0: no capacitor, TriodeStage 1 a flat 1 - 0.67 R1 / (1300 + R1).
    rig.setValue(C1, 0.0);
    EXPECT_EQ(amp.c1, T(0));
    // With no capacitor the first coupling coefficient is -1. Once C1 is nonzero it must differ
    // from -1, as the check after the next set confirms.
    EXPECT_EQ(amp.triodeStages[0].coupling.target[0], T(-1));
    EXPECT_NEAR(1.0 - static_cast<double>(amp.triodeStages[0].coupling.target[2]), 0.7408, 1e-4);
    rig.setValue(C1, 0.001);
    EXPECT_NEAR(static_cast<double>(amp.c1), 150.12e-9, 1e-12);
    EXPECT_NE(amp.triodeStages[0].coupling.target[0], T(-1));

    // R21 at its ends: shorted and open.
    rig.setValue(R21, 0.0);
    EXPECT_EQ(amp.r21, T(0));
    rig.setValue(R21, 10.0);
    EXPECT_EQ(amp.r21, T(1e9));

    // Presence Type re-reads VR8 (knob 5) through the other pot table.
    EXPECT_EQ(amp.vr8, T(5000));
    rig.setValue(PresenceType, 1.0);
    EXPECT_EQ(amp.vr8, T(25000));

    // Ch.Mode: the second valve takes the parts of the channel ahead of it.
    rig.setValue(R1, 4.0);
    rig.setValue(R2, 7.0);
    rig.setValue(ChMode, kCascade);
    EXPECT_EQ(amp.triodeStages[3].resistanceB, amp.r1);
    rig.setValue(ChMode, kChHigh);
    EXPECT_EQ(amp.triodeStages[3].resistanceB, amp.r2);

    // The VR3 and VR4 handlers keep the squared resistance beside the resistance.
    rig.setValue(VR3, 3.0);
    // Checks vr3Second against vr3 squared, within a relative 1e-6.
    EXPECT_NEAR(static_cast<double>(amp.vr3Second), static_cast<double>(amp.vr3) * static_cast<double>(amp.vr3),
                1e-6 * static_cast<double>(amp.vr3Second));

    // A list value no mode can have selects no network and leaves every design in place.
    const ModelObservables<T> before(amp);
    // NaN matches no mode, and the handler sets chMode to -1. Among the observables, only stages 1
    // to 4 and RebuildPending may change.
    rig.values[ChMode] = std::nan("");
    amp.setParameter(ChMode, AllDomains);
    EXPECT_EQ(amp.chMode, -1);
    EXPECT_EQ(ModelObservables<T>(amp).changedFrom(before) & ~(Stage1 | Stage2 | Stage3 | Stage4 | RebuildPending),
              0U);
}

} // namespace
} // namespace keltor
