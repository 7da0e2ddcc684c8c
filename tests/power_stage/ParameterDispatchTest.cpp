/*
 * Checks the amp parameter dispatch. Each id has a domain that decides whether a given call acts
 * on it, and a row holding its handler, the kind of stored value, a rebuild-ramp flag and its
 * steps. flattenedDispatch expands a row into the designer steps that actually run, including
 * steps that re-enter another row, as PresenceType does through VR8. The tests pin exact step
 * lists and ordering rules held across the id range: the loop before the two networks, network A
 * then B, and the phase-inverter halves at the end. The last tests convert knob values into stored
 * values in float and double.
 */
#include "dsp/amp/ParameterDispatch.h"
#include "dsp/amp/ParameterDispatchValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace keltor {
namespace {

using S = DispatchStep;

// Only the first count entries of the fixed-size steps array are copied, so unused slots never
// enter a comparison.
std::vector<DispatchStep> flat(int32_t id)
{
    const FlatDispatch f = flattenedDispatch(id);
    return {f.steps.begin(), f.steps.begin() + static_cast<std::ptrdiff_t>(f.count)};
}

// Returns steps.size() when the step is absent, and the tests use that value as their end marker.
std::ptrdiff_t firstIndex(const std::vector<DispatchStep>& steps, DispatchStep step)
{
    return std::find(steps.begin(), steps.end(), step) - steps.begin();
}

TEST(ParameterDispatchTest, DomainsAndWhichCallsAct)
{
    EXPECT_EQ(parameterDomain(Low), PostDomain);
    EXPECT_EQ(parameterDomain(High), PostDomain);
    EXPECT_EQ(parameterDomain(Boost), PreDomain);
    // Ids with no named domain, such as 0, 80 and 200, also land in MainDomain.
    for (const int32_t id : {int32_t{ChMode}, int32_t{PpiVolume}, int32_t{R21}, int32_t{C16}, 0, 80, 200}) {
        EXPECT_EQ(parameterDomain(id), MainDomain) << id;
    }
    // A call acts on an id when its domain matches the id's or is AllDomains. Language and
    // Ambience are the exception: they are never dispatched, even under AllDomains.
    EXPECT_FALSE(dispatchesParameter(Boost, MainDomain));
    EXPECT_TRUE(dispatchesParameter(Boost, PreDomain));
    EXPECT_TRUE(dispatchesParameter(Boost, AllDomains));
    EXPECT_FALSE(dispatchesParameter(Low, MainDomain));
    EXPECT_TRUE(dispatchesParameter(Low, PostDomain));
    EXPECT_FALSE(dispatchesParameter(Language, AllDomains));
    EXPECT_FALSE(dispatchesParameter(Ambience, AllDomains));
    EXPECT_TRUE(dispatchesParameter(R3, AllDomains)); // dispatched, but its row does nothing
    EXPECT_EQ(dispatchRowOf(R3).stepCount, 0U);
    EXPECT_EQ(dispatchRowOf(R3).handler, ParameterHandler::None);
}

TEST(ParameterDispatchTest, NotAvailableIdsDoNothing)
{
    // Across the range, a None handler and an empty step list both occur exactly for these seven
    // ids, so neither happens without the other.
    for (int32_t id = kFirstAmpParameterId; id <= C16; ++id) {
        const bool notAvailable = id == R3 || id == R4 || id == R5 || id == R6 || id == R16 || id == R19 || id == R45;
        EXPECT_EQ(dispatchRowOf(id).handler == ParameterHandler::None, notAvailable) << id;
        EXPECT_EQ(dispatchRowOf(id).stepCount == 0, notAvailable) << id;
    }
}

// The power stage's handlers, with the designers each runs, in order.
TEST(ParameterDispatchTest, PowerStageHandlersRunTheirDesignersInOrder)
{
    // tail is the sequence each part of the tail term runs: the loop, both networks, then both
    // inverter halves.
    const std::vector<DispatchStep> tail = {S::UpdatePowerAmpLoop, S::UpdatePpiNetworkA, S::UpdatePpiNetworkB,
                                            S::UpdatePhaseInverterA, S::UpdatePhaseInverterB};
    const std::vector<DispatchStep> loopAndNetworks = {S::UpdatePowerAmpLoop, S::UpdatePpiNetworkA,
                                                       S::UpdatePpiNetworkB};
    const std::vector<DispatchStep> networks = {S::UpdatePpiNetworkA, S::UpdatePpiNetworkB};
    struct Expectation {
        int32_t id;
        ParameterHandler handler;
        StoredValue stored;
        std::vector<DispatchStep> steps;
    };
    // Inline rows such as Attenuator, R34, R35 and C15 have no named handler but still run steps.
    // C12 stores nothing yet still redesigns the loop and networks.
    const std::vector<Expectation> table = {
        {Attenuator, ParameterHandler::Inline, StoredValue::Index, {S::UpdateSpeakerLoad}},
        {Presence, ParameterHandler::OnPresenceChanged, StoredValue::PresenceRotation, {S::UpdatePowerAmpLoop}},
        {PpiVolume, ParameterHandler::OnPpiVolumeChanged, StoredValue::PpiVolume, loopAndNetworks},
        {PTubeBias, ParameterHandler::OnPTubeBiasChanged, StoredValue::PowerTubeBias, {S::SetPowerTubeBias}},
        {DumpingFactor, ParameterHandler::OnDumpingFactorChanged, StoredValue::Damping, {S::UpdateSpeakerLoad}},
        {R17, ParameterHandler::OnR17Changed, StoredValue::ResistorR10, tail},
        {R18, ParameterHandler::OnR18Changed, StoredValue::ResistorR100, tail},
        {R20, ParameterHandler::OnR20Changed, StoredValue::ResistorR100, tail},
        {R21, ParameterHandler::OnR21Changed, StoredValue::FeedbackResistor, tail},
        {VR8, ParameterHandler::OnVR8Changed, StoredValue::PresencePot, tail},
        {R22, ParameterHandler::OnR22Changed, StoredValue::ResistorR100, loopAndNetworks},
        {R23, ParameterHandler::OnR23Changed, StoredValue::ResistorR1k, loopAndNetworks},
        {R24, ParameterHandler::OnR24Changed, StoredValue::ResistorR1k, loopAndNetworks},
        {R25, ParameterHandler::OnR25Changed, StoredValue::ResistorR100, loopAndNetworks},
        {C12, ParameterHandler::OnC12Changed, StoredValue::Nothing, loopAndNetworks},
        {C14, ParameterHandler::OnC14Changed, StoredValue::CapacitorC220p, loopAndNetworks},
        {C16, ParameterHandler::OnC16Changed, StoredValue::CapacitorC220p, loopAndNetworks},
        {R34, ParameterHandler::Inline, StoredValue::Nothing, networks},
        {R35, ParameterHandler::Inline, StoredValue::Nothing, networks},
        {C15, ParameterHandler::Inline, StoredValue::Nothing, networks},
    };
    for (const Expectation& e : table) {
        EXPECT_EQ(dispatchRowOf(e.id).handler, e.handler) << e.id;
        EXPECT_EQ(dispatchRowOf(e.id).stored, e.stored) << e.id;
        EXPECT_EQ(flat(e.id), e.steps) << e.id;
    }
    // Presence Type re-reads VR8 through its new row (loop, networks, halves), then the loop once more.
    std::vector<DispatchStep> presenceType = tail;
    presenceType.push_back(S::UpdatePowerAmpLoop);
    EXPECT_EQ(flat(PresenceType), presenceType);
    // The row's first step is a handler step, not a designer. Flattening replaces it with VR8's
    // whole step list, which is why the expected list starts with tail.
    EXPECT_EQ(dispatchRowOf(PresenceType).steps[0], S::OnVR8Changed);
}

TEST(ParameterDispatchTest, LoopBeforeNetworksAndHalvesLastEverywhere)
{
    for (int32_t id = kFirstAmpParameterId; id <= C16; ++id) {
        const auto steps = flat(id);
        const auto loop = firstIndex(steps, S::UpdatePowerAmpLoop);
        const auto networkA = firstIndex(steps, S::UpdatePpiNetworkA);
        const auto networkB = firstIndex(steps, S::UpdatePpiNetworkB);
        const auto halfA = firstIndex(steps, S::UpdatePhaseInverterA);
        const auto halfB = firstIndex(steps, S::UpdatePhaseInverterB);
        const auto end = static_cast<std::ptrdiff_t>(steps.size());
        EXPECT_EQ(networkA == end, networkB == end) << id; // both networks or neither
        if (networkA != end) {
            EXPECT_EQ(networkB, networkA + 1) << id; // A then B
            const bool scalarsUnchanged = id == R34 || id == R35 || id == C15;
            // For R34, R35 and C15 the steps are only the two networks, so loop equals end and
            // loop < networkA is false. Every other id that has networks must update the loop
            // first.
            EXPECT_EQ(loop < networkA, !scalarsUnchanged) << id;
        }
        if (halfA != end) {
            EXPECT_EQ(halfB, halfA + 1) << id;
            // The halves are the last two steps, except for PresenceType, whose trailing loop
            // update pushes them back by one. Its six steps put halfB at index 4 = 6 - 1 - 1.
            EXPECT_EQ(halfB, end - 1 - (id == PresenceType ? 1 : 0)) << id;
        }
        // Every part of the tail term re-runs the halves.
        const bool tailPart = id == R17 || id == R18 || id == R20 || id == R21 || id == VR8 || id == PresenceType;
        EXPECT_EQ(halfA != end, tailPart) << id;
    }
}

TEST(ParameterDispatchTest, RebuildFlagAndChannelModeOrder)
{
    for (int32_t id = kFirstAmpParameterId; id <= C16; ++id) {
        // Only these five ids set the rebuild-ramp flag.
        const bool rebuild = id == R1 || id == R2 || id == R11 || id == R17 || id == R20;
        EXPECT_EQ(dispatchRowOf(id).setsRebuildRampPending, rebuild) << id;
    }
    const std::vector<DispatchStep> chMode = {
        S::SetUpTriodeStage1, S::SetUpTriodeStage4InCascade, S::UpdateInputNetwork,    // onR1Changed
        S::SetUpTriodeStage2, S::SetUpTriodeStage4InChHigh, S::UpdateInputNetwork,     // onR2Changed
        S::UpdateVolumeNetworkInModesReadingR2,
        S::CoupleTriodeStage1, S::CoupleTriodeStage4InCascade,                         // onC1Changed
        S::CoupleTriodeStage2, S::CoupleTriodeStage4InChHigh,                          // onC2Changed
        S::UpdateInputNetwork, S::UpdateVolumeNetwork, S::LoadChannelModeConstants};
    EXPECT_EQ(flat(ChMode), chMode);
    // Unlike the tone controls checked below, Middle also updates the driver clip.
    EXPECT_EQ(flat(Middle), (std::vector<DispatchStep>{S::UpdateToneStack, S::UpdateDriverClip}));
    // R8 and R7 share the input-network update, but each follows it with a volume-network update
    // limited to particular channel modes.
    EXPECT_EQ(flat(R8), (std::vector<DispatchStep>{S::UpdateInputNetwork, S::UpdateVolumeNetworkInChHighOrChLow}));
    EXPECT_EQ(flat(R7), (std::vector<DispatchStep>{S::UpdateInputNetwork, S::UpdateVolumeNetworkInCascade}));
    for (const int32_t id : {Bass, Treble, Master, BypassMaster, VR4Master, VR5, VR7, C8, C9, C10}) {
        EXPECT_EQ(flat(id), (std::vector<DispatchStep>{S::UpdateToneStack})) << id;
    }
}

// ---- Stored values.

template <typename T>
class StoredValueTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
// A local alias for the same float and double pair as test::SampleTypes, since this file does not
// include LaneExpectations.h.
TYPED_TEST_SUITE(StoredValueTest, SampleTypes);

TYPED_TEST(StoredValueTest, FeedbackResistorEnds)
{
    using T = TypeParam;
    // Knob 0 gives exactly zero ohms and knob 10 exactly 1e9. Knob 1 gives 2200 and knob 9.99
    // gives about 2.184 Mohm.
    EXPECT_EQ(storedValue<T>(StoredValue::FeedbackResistor, 0.0, 0), T(0));
    EXPECT_EQ(storedValue<T>(StoredValue::FeedbackResistor, 10.0, 0), T(1e9));
    EXPECT_NEAR(static_cast<double>(storedValue<T>(StoredValue::FeedbackResistor, 1.0, 0)), 2200.0, 1e-3);
    EXPECT_NEAR(static_cast<double>(storedValue<T>(StoredValue::FeedbackResistor, 9.99, 0)), 2.184e6, 0.5);
}

TYPED_TEST(StoredValueTest, PartsAndControls)
{
    using T = TypeParam;
    // The tolerance is relative to the expected value, with 1e-15 added so it never collapses to
    // zero.
    auto near = [](T got, double expected, double relative) {
        EXPECT_NEAR(static_cast<double>(got), expected, relative * std::fabs(expected) + 1e-15);
    };
    EXPECT_EQ(storedValue<T>(StoredValue::CouplingCapacitor, 0.0, 0), T(0));
    near(storedValue<T>(StoredValue::CouplingCapacitor, 0.001, 0), 150.12e-9, 1e-6);
    near(storedValue<T>(StoredValue::PresencePot, 5.0, 0), 5000.0, 1e-7);
    // The third argument changes the result: the same position 5 gives 5000 with 0 and 25000 with
    // 1.
    near(storedValue<T>(StoredValue::PresencePot, 5.0, 1), 25000.0, 1e-7);
    near(storedValue<T>(StoredValue::PowerTubeBias, -34.5, 0), -0.20707307, 1e-6);
    near(storedValue<T>(StoredValue::PowerTubeBias, -50.0, 0), -0.30010591, 1e-6);
    near(storedValue<T>(StoredValue::BoostGain, 20.0, 0), 10.0, 1e-6);
    near(storedValue<T>(StoredValue::BoostGain, 0.0, 0), 1.0, 1e-7);
    // Damping at 6.5 and PresenceRotation at 8.5 give the same values that the DumpingFactor and
    // Presence tapers give at those knobs in ControlTapersTest.
    near(storedValue<T>(StoredValue::Damping, 6.5, 0), 0.6, 1e-6);
    near(storedValue<T>(StoredValue::PresenceRotation, 8.5, 0), 0.86, 1e-6);
    near(storedValue<T>(StoredValue::PpiVolume, 5.0, 0), 0.086, 1e-6);
    near(storedValue<T>(StoredValue::ResistorR10, 0.0, 0), 10.0, 1e-7);
    near(storedValue<T>(StoredValue::ResistorR1k, 2.0, 0), 4700.0, 1e-7);
    // Index drops the fraction, so 7.9 becomes 7. storedIndex returns -1 for NaN and for values
    // far beyond the integer range rather than converting them.
    EXPECT_EQ(storedValue<T>(StoredValue::Index, 7.9, 0), T(7));
    EXPECT_EQ(storedIndex(8.0), 8);
    EXPECT_EQ(storedIndex(std::nan("")), -1);
    EXPECT_EQ(storedIndex(1e300), -1);
    EXPECT_EQ(gridStopperResistance<T>(0.0), T(0));
    near(gridStopperResistance<T>(3.5), 1500.0, 1e-7);
    near(plateCapacitance<T>(2.0), 47e-12, 1e-6);
    near(plateCapacitance<T>(0.0), 10e-12, 1e-6);
    near(presenceCapacitance<T>(4.0), 100e-9, 1e-6);
}

} // namespace
} // namespace keltor
