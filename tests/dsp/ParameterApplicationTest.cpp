// Every update class reaching its place, and the application of pending changes.
#include "EngineProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace keltor::test {
namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kBlock = 512;

template <typename T>
class ParameterApplicationTest : public ::testing::Test {
protected:
    ParameterApplicationTest()
    {
        harness.setUp(kRate, kBlock);
        harness.runMono(constantBlock<T>(kBlock, T(1)));
        harness.engine.probe.calls.clear();
    }

    // The engine's path alone with Up Sampling "Off": no resampler runs at 48 kHz and the
    // output is the input times the level gains.
    void isolate()
    {
        harness.isolateEnginePath();
        harness.set(UpSampling, 0.0);
        harness.clear();
    }

    bool structuralPending() const
    {
        return (harness.engine.engineFlags & EngineFlags::StructuralPending) != 0;
    }
    bool rebuildPending() const
    {
        return (harness.engine.engineFlags & EngineFlags::CircuitRebuildPending) != 0;
    }

    EngineHarness<T> harness{true};
};

TYPED_TEST_SUITE(ParameterApplicationTest, SampleTypes);

TYPED_TEST(ParameterApplicationTest, ImmediateValuesReachTheirStageAtOnce)
{
    auto& engine = this->harness.engine;
    this->harness.set(Presence, 3.0);
    EXPECT_EQ(engine.probe.count(FxOp::SetParameter, Presence, AllDomains), 1U);
    this->harness.set(C12, 1.0);
    EXPECT_EQ(engine.probe.count(FxOp::SetParameter, C12, AllDomains), 1U);

    this->harness.set(GateThreshold, -100.0);
    EXPECT_NEAR(static_cast<double>(engine.noiseGate.getThreshold()), 1e-5, 1e-12);

    this->harness.set(Stereoizer, 0.0);
    EXPECT_FALSE(engine.stereoSpread.isStereoizerOn());
    this->harness.set(Stereoizer, 1.0);
    EXPECT_TRUE(engine.stereoSpread.isStereoizerOn());

    EXPECT_FALSE(this->structuralPending());
    EXPECT_EQ(engine.changeFade.getState(), 0U);
}

TYPED_TEST(ParameterApplicationTest, SettingsOtherThanSrcPhaseChangeNothingInTheEngine)
{
    auto& engine = this->harness.engine;
    const auto flags = engine.engineFlags;
    for (int32_t id : {Language, ShowsTooltips, Zoom, ShowsPartsValue, KnobMode, LatencyNotification,
                       CyclicClearCaches}) {
        this->harness.set(id, this->harness.value(id) == 0.0 ? 1.0 : 0.0);
    }
    EXPECT_EQ(engine.engineFlags, flags);
    EXPECT_TRUE(engine.probe.calls.empty());
    EXPECT_EQ(engine.changeFade.getState(), 0U);

    this->harness.set(SrcPhase, 1.0);
    EXPECT_EQ(engine.structuralSettings[StructuralSlot::SrcPhase].requested, 1.0);
    EXPECT_EQ(engine.appliedSetting(StructuralSlot::SrcPhase), 0.0);
    EXPECT_TRUE(this->structuralPending());
}

TYPED_TEST(ParameterApplicationTest, InputLevelGlidesOver2Milliseconds)
{
    using T = TypeParam;
    this->isolate();
    auto& engine = this->harness.engine;
    this->harness.set(Input, -6.0);
    EXPECT_TRUE(engine.levelRamp.isLaneBusy(kInputLevelLane));
    EXPECT_FALSE(engine.levelRamp.isLaneBusy(kOutputLevelLane));
    const auto out = this->harness.runMono(constantBlock<T>(200, T(1)));
    const double target = std::pow(10.0, 0.05 * -6.0);
    for (int32_t k = 0; k < 96; ++k) {
        EXPECT_NEAR(out[k], 1.0 + (target - 1.0) * (k + 1) / 96.0, rampTolerance<T>()) << k;
    }
    for (int32_t k = 96; k < 200; ++k) {
        EXPECT_EQ(out[k], static_cast<T>(target)) << k;
    }
}

TYPED_TEST(ParameterApplicationTest, OutputLevelGlidesOnItsOwnLane)
{
    using T = TypeParam;
    this->isolate();
    auto& engine = this->harness.engine;
    this->harness.set(Output, 6.0);
    EXPECT_TRUE(engine.levelRamp.isLaneBusy(kOutputLevelLane));
    EXPECT_FALSE(engine.levelRamp.isLaneBusy(kInputLevelLane));
    const auto out = this->harness.runMono(constantBlock<T>(100, T(1)));
    const double target = std::pow(10.0, 0.05 * 6.0);
    EXPECT_NEAR(out[95], target, rampTolerance<T>());
    EXPECT_EQ(out[96], static_cast<T>(target));
}

TYPED_TEST(ParameterApplicationTest, AmbienceSetsTheRoomLevelAndSwitch)
{
    using T = TypeParam;
    auto& room = this->harness.engine.room;
    EXPECT_NEAR(static_cast<double>(room.getLevel().current), 0.1, 1e-7);
    EXPECT_TRUE(room.isEnabled());
    this->harness.set(Ambience, 10.0);
    EXPECT_NEAR(static_cast<double>(room.getLevel().target), 0.5, 1e-7);
    EXPECT_TRUE(room.getLevel().busy);
    this->harness.set(Ambience, 0.0);
    EXPECT_FALSE(room.isEnabled());
    EXPECT_EQ(room.getLevel().target, T(0));
}

TYPED_TEST(ParameterApplicationTest, NoiseGateStrengthGlidesWhileTheGateIsOn)
{
    using T = TypeParam;
    const auto& gate = this->harness.engine.noiseGate;
    ASSERT_TRUE(gate.isEnabled());
    EXPECT_EQ(gate.getStrength().current, T(1));
    this->harness.set(NoiseGate, 0.25);
    EXPECT_TRUE(gate.getStrength().busy);
    EXPECT_EQ(gate.getStrength().target, T(0.25));
}

TYPED_TEST(ParameterApplicationTest, StructuralValueRequestsAFadeAndWaitsForTheBottom)
{
    auto& engine = this->harness.engine;
    this->harness.set(InputSource, 3.0);
    EXPECT_EQ(engine.structuralSettings[StructuralSlot::InputSource].requested, 3.0);
    EXPECT_EQ(engine.appliedSetting(StructuralSlot::InputSource), 0.0);
    EXPECT_TRUE(this->structuralPending());
    EXPECT_EQ(engine.changeFade.getState(), ChangeFade<TypeParam>::Requested);
}

// Values that arrive while a structural change waits are held back: immediate pushes are
// skipped and glides stand still; at the application point the values are pushed before
// the circuit settles and the gains land on their targets.
TYPED_TEST(ParameterApplicationTest, ValuesHeldDuringAFadeArePushedBeforeTheCircuitSettles)
{
    using T = TypeParam;
    auto& engine = this->harness.engine;
    auto& probe = engine.probe;
    this->harness.set(ChMode, 2.0);
    EXPECT_EQ(engine.structuralSettings[StructuralSlot::CircuitGroup].requested, 1.0);
    this->harness.set(Presence, 8.0);
    this->harness.set(R21, 3.0);
    this->harness.set(Input, -12.0);
    this->harness.set(Ambience, 6.0);
    EXPECT_EQ(probe.count(FxOp::SetParameter), 0U);
    EXPECT_TRUE(this->rebuildPending());
    EXPECT_FALSE(engine.levelRamp.isBusy());
    EXPECT_FALSE(engine.room.getLevel().busy);
    EXPECT_EQ(engine.levelRamp.current[0], T(1));

    this->harness.runMono(constantBlock<T>(480, T(1)));
    EXPECT_FALSE(this->structuralPending());
    EXPECT_FALSE(this->rebuildPending());
    const std::size_t presence = probe.indexOf(FxOp::SetParameter, Presence, AllDomains);
    const std::size_t r21 = probe.indexOf(FxOp::SetParameter, R21, AllDomains);
    const std::size_t firstSettle = probe.indexOf(FxOp::Settle);
    ASSERT_LT(firstSettle, probe.calls.size());
    EXPECT_LT(presence, firstSettle);
    EXPECT_LT(r21, firstSettle);
    // The circuit group is pushed again in ascending order, then settled.
    std::size_t previous = firstSettle;
    for (int32_t id : {ChMode, R1, R2, R11, R17, R20}) {
        const std::size_t at = probe.indexOf(FxOp::SetParameter, id, AllDomains);
        ASSERT_LT(at, probe.calls.size()) << id;
        EXPECT_GT(at, previous) << id;
        previous = at;
    }
    EXPECT_EQ(probe.calls[previous + 1].op, FxOp::Settle);
    EXPECT_EQ(engine.structuralSettings[StructuralSlot::CircuitGroup].requested, -1.0);
    EXPECT_EQ(engine.structuralSettings[StructuralSlot::CircuitGroup].applied, -1.0);

    EXPECT_NEAR(static_cast<double>(engine.levelRamp.current[0]), std::pow(10.0, -0.6), 1e-6);
    EXPECT_NEAR(static_cast<double>(engine.room.getLevel().current), 0.3, 1e-6);

    // The applied value stays -1: the next change of the group fades again.
    probe.calls.clear();
    this->harness.set(R1, 4.0);
    EXPECT_TRUE(this->structuralPending());
    EXPECT_NE(engine.changeFade.getState() & ChangeFade<T>::Requested, 0U);
}

TYPED_TEST(ParameterApplicationTest, CircuitRebuildRunsAtOnceAndSettlesAtTheNextApplicationPoint)
{
    using T = TypeParam;
    auto& engine = this->harness.engine;
    auto& probe = engine.probe;
    this->harness.set(VR8, 2.0);
    EXPECT_EQ(probe.count(FxOp::SetParameter, VR8, AllDomains), 1U);
    EXPECT_TRUE(this->rebuildPending());
    EXPECT_FALSE(this->structuralPending());
    EXPECT_EQ(engine.changeFade.getState(), 0U);
    this->harness.runMono(constantBlock<T>(kBlock, T(1)));
    EXPECT_EQ(probe.count(FxOp::Settle), 0U);
    EXPECT_FALSE(engine.applyPendingChanges());
    EXPECT_EQ(probe.count(FxOp::Settle), 1U);
    EXPECT_FALSE(this->rebuildPending());
}

// A change applied in a silent block leaves no fade behind for the next note: the note
// sounds as through an engine that had the new setting from the start.
TYPED_TEST(ParameterApplicationTest, ChangeAppliedInSilenceLeavesNoFadePending)
{
    using T = TypeParam;
    this->isolate();
    auto& engine = this->harness.engine;
    const auto silence = constantBlock<T>(kBlock, T(0));
    for (int b = 0; b < 40 && (this->harness.runFlags & RunFlags::ChainIdle) == 0; ++b) {
        this->harness.runMono(silence);
    }
    ASSERT_NE(this->harness.runFlags & RunFlags::ChainIdle, 0U);
    this->harness.set(UpSampling, 1.0);
    this->harness.runMono(silence);
    EXPECT_EQ(engine.appliedSetting(StructuralSlot::UpSampling), 1.0);
    EXPECT_EQ(engine.oversamplingFactor, 2);
    EXPECT_EQ(engine.changeFade.getState(), 0U);

    EngineHarness<T> fresh(true);
    fresh.isolateEnginePath();
    fresh.set(UpSampling, 1.0);
    fresh.setUp(kRate, kBlock);
    const auto note = constantBlock<T>(kBlock, T(1));
    const auto out = this->harness.runMono(note);
    const auto expected = fresh.runMono(note);
    EXPECT_GT(out[kBlock - 1], T(0.9));
    for (int32_t k = 0; k < kBlock; ++k) {
        EXPECT_EQ(out[k], expected[k]) << k;
    }
}

// The engine tells the model that the glides it starts will land before the next sample
// (so their stability test can be skipped) only where a settle or a reset of the main
// domain does come before the next block of the circuit: while values held behind a
// rebuild are pushed, and while a new main rate is propagated; never for a knob, nor for
// values held behind a change that does not rebuild the circuit.
TYPED_TEST(ParameterApplicationTest, GlideWorkIsSkippedOnlyWhereTheGlidesLandBeforeTheNextSample)
{
    using T = TypeParam;
    auto& probe = this->harness.engine.probe;
    struct Step {
        int32_t id;
        double value;
        bool skipsGlideWork; // some pushes of this step are told their glides land
        bool applyAfter = false; // what still waits is applied after the blocks (as in silence)
    };
    const Step steps[] = {
        {InputSource, 1.0, false}, // a fade and held values, no rebuild
        {ChMode, 6.0, true},      // the circuit group: held values, then a settle
        {Presence, 7.0, false},   // a knob, pushed at once
        {UpSampling, 3.0, true},  // a new main rate
        {R18, 2.0, false},        // pushed at once; the settle waits for the next change
        {SrcPhase, 1.0, true},    // the resamplers again, and the settle R18 waits for
        {R21, 4.0, false, true},  // pushed at once, then settled on its own
        {Treble, 2.0, false},
        {InputSource, 2.0, false},
    };
    for (const Step& step : steps) {
        probe.calls.clear();
        this->harness.set(step.id, step.value);
        // Knobs turned while the change waits are held back and pushed when it applies.
        this->harness.set(Loudness1, this->harness.value(Loudness1) == 3.0 ? 8.0 : 3.0);
        this->harness.set(VR4, this->harness.value(VR4) == 1.0 ? 9.0 : 1.0);
        for (int32_t block = 0; block < 4; ++block) {
            this->harness.runMono(constantBlock<T>(kBlock, T(0.5)));
        }
        if (step.applyAfter) {
            this->harness.engine.applyPendingChanges();
        }
        bool pending = false;
        bool skipped = false;
        for (const FxCall& call : probe.calls) {
            if (call.op == FxOp::SetParameter && call.glidesLand) {
                skipped = true;
                pending = pending || call.second == MainDomain || call.second == AllDomains;
            } else if (call.op == FxOp::Settle || (call.op == FxOp::SnapAll && call.first == MainDomain)) {
                pending = false;
            } else if (call.op == FxOp::ProcessMain) {
                EXPECT_FALSE(pending) << "id " << step.id << ": a glide said to land ran in the circuit";
            }
        }
        EXPECT_FALSE(pending) << "id " << step.id;
        EXPECT_EQ(skipped, step.skipsGlideWork) << "id " << step.id;
    }
}

// A resampler set-up reports a latency change when the delay changed, and only then.
TYPED_TEST(ParameterApplicationTest, ResamplerChangeReportsALatencyChangeOnlyWhenTheDelayChanges)
{
    auto& engine = this->harness.engine;
    engine.takeLatencyChanged(); // the set-up's own report
    struct Step {
        int32_t id;
        double value;
        float latencySeconds;
        bool changed;
    };
    // 48 kHz, minimum phase. "352.8/384kHz": ×8 (10 samples) and ÷8 (19 samples) at
    // 384 kHz; "Off": no resampler; SRC Phase with nothing resampled keeps 0.
    const Step steps[] = {
        {UpSampling, 3.0, 10.0F / 384000.0F + 19.0F / 384000.0F, true},
        {UpSampling, 0.0, 0.0F, true},
        {SrcPhase, 1.0, 0.0F, false},
    };
    for (const Step& step : steps) {
        this->harness.set(step.id, step.value);
        engine.applyPendingChanges();
        EXPECT_EQ(engine.getLatencySeconds(), step.latencySeconds) << step.id << " " << step.value;
        EXPECT_EQ(engine.takeLatencyChanged(), step.changed) << step.id << " " << step.value;
        EXPECT_FALSE(engine.takeLatencyChanged());
    }
}

TEST(ParameterApplicationBeforeSetUp, PendingChangesWaitForTheFirstRate)
{
    EngineHarness<double> harness;
    auto& engine = harness.engine;
    EXPECT_FALSE(engine.applyPendingChanges());
    EXPECT_EQ(engine.appliedSetting(StructuralSlot::Bypass), -1.0);
    engine.resetStageStates();
    EXPECT_TRUE((engine.engineFlags & EngineFlags::StructuralPending) != 0);
    harness.setUp(44100, 256);
    for (std::size_t slot = 0; slot < 6; ++slot) {
        const StructuralPair& pair = engine.structuralSettings.pairs[slot];
        EXPECT_EQ(pair.applied, pair.requested) << slot;
    }
    EXPECT_EQ(engine.appliedSetting(StructuralSlot::CabinetSim), 1.0);
    EXPECT_TRUE(engine.cabinet.isEnabled());
    EXPECT_TRUE(engine.noiseGate.isEnabled());
    EXPECT_EQ(engine.noiseGate.getMode(), GateMode::Crossover);
    EXPECT_NEAR(engine.noiseGate.getThreshold(), std::pow(10.0, -105.0 / 20.0), 1e-15);
}

} // namespace
} // namespace keltor::test
