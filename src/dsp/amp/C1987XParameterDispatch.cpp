// Parameter dispatch and change handlers. Each circuit parameter's row (ParameterDispatch.h)
// names the value its handler stores and the designers it then runs, in order; designers
// hand their results to the ramps of the networks, so every change glides in. Control
// arithmetic is done in double and rounded to the sample type.
#include "dsp/amp/C1987X.h"

#include "dsp/amp/ControlTapers.h"
#include "dsp/amp/ParameterDispatch.h"
#include "dsp/amp/ParameterDispatchValues.h"
#include "params/ChannelMode.h"
#include "params/ParameterIds.h"

namespace keltor {

namespace {

// Bias feedback of the input valves (0.3 R / 820 ohm) and of the valves behind them (0.35 R / 820 ohm).
constexpr double kInputStageBiasPerOhm = 0.00036585366;
constexpr double kLaterStageBiasPerOhm = 0.00042682927;
// Grid-branch slope per ohm of the resistance the grid sees, and the floor of the grid current.
constexpr double kGridSlopePerOhm = 3.9e-6;
// Stages 0, 1 and 3 take this floor as it is. The tone-stage valve scales it by the sum of the two
// loudness rotations.
constexpr double kGridFloor = -30.0;

// Post-stage shelves: corners, Q 1/sqrt(2), and the gain in dB from the knob (0..10).
constexpr double kLowShelfHz = 400.0;
constexpr double kHighShelfHz = 1000.0;
constexpr double kShelfQ = 0.70710678;
// Worked example: a knob of 5 gives a low-shelf gain of 2·5 − 7 = 3 dB and a high-shelf gain of
// 2·5 − 20 = −10 dB. At 10 the gains are 13 dB and 0 dB.
constexpr double kShelfDbPerStep = 2.0;
constexpr double kLowShelfDbAtZero = -7.0;
constexpr double kHighShelfDbAtZero = -20.0;

// Compares the stored integer mode with an enum value without casting chMode to the enum.
bool isMode(int32_t chMode, ChannelMode mode) noexcept
{
    return chMode == static_cast<int32_t>(mode);
}

// The handler a nested step stands for: it runs with its own parameter's value.
int32_t nestedHandlerId(DispatchStep step) noexcept
{
    // Maps only the five nested steps to a parameter. runStep calls this only for those five, so
    // the −1 default never reaches runHandler from there.
    switch (step) {
    case DispatchStep::OnR1Changed:
        return R1;
    case DispatchStep::OnR2Changed:
        return R2;
    case DispatchStep::OnC1Changed:
        return C1;
    case DispatchStep::OnC2Changed:
        return C2;
    case DispatchStep::OnVR8Changed:
        return VR8;
    default:
        return -1;
    }
}

} // namespace

template <typename T>
void C1987X<T>::setParameter(int32_t index, int32_t domain) noexcept
{
    // Indices or domains that dispatchesParameter rejects are dropped quietly: nothing is stored
    // and no designer runs.
    if (!dispatchesParameter(index, domain)) {
        return;
    }
    runHandler(index);
}

template <typename T>
void C1987X<T>::runHandler(int32_t index) noexcept
{
    // The row comes from the static dispatch table. Its stored rule, its rebuild flag and its
    // ordered steps drive everything below.
    const DispatchRow& row = dispatchRowOf(index);
    // The value is stored before any step runs, so every designer in the row reads the new value.
    // When the parameter is ChMode, the mode tests in runStep already see the new mode.
    storeValue(index);
    // The flag is only ever raised here, never cleared. Rows that do not ask for it leave any
    // earlier request in place.
    if (row.setsRebuildRampPending) {
        rebuildRampPending = 1;
    }
    // Steps run strictly in table order, and later steps read members that earlier steps write.
    // Reordering a row can make a designer work from stale values.
    for (std::size_t k = 0; k < row.stepCount; ++k) {
        runStep(row.steps[k]);
    }
}

// Stores the value of parameter `index` through its row's taper into the member it sets.
template <typename T>
void C1987X<T>::storeValue(int32_t index) noexcept
{
    // The rule is the row's taper. The parameter's value is widened to double so the taper
    // arithmetic runs in double.
    const StoredValue rule = dispatchRowOf(index).stored;
    const double value = static_cast<double>(parameterValue(index));
    switch (index) {
    case ChMode:
        // Index-type parameters are stored as integers by storedIndex rather than through a taper.
        chMode = storedIndex(value);
        return;
    case Attenuator:
        attenuatorStep = storedIndex(value);
        return;
    case PresenceType:
        presenceType = storedIndex(value);
        return;
    case VR3:
    case VR4: {
        // The stored resistance depends on the presenceType held at this moment. Storing VR3 or
        // VR4 under a different presence type gives a different value.
        const T resistance = storedValue<T>(rule, value, presenceType);
        const double r = static_cast<double>(resistance);
        (index == VR3 ? vr3 : vr4) = resistance;
        (index == VR3 ? vr3Second : vr4Second) = static_cast<T>(r * r);
        return;
    }
    default:
        break;
    }

    // Indices with no member here, such as Bass, Treble, Low and High, store nothing. Their values
    // are read live by the steps that use them.
    T* member = nullptr;
    switch (index) {
    case Presence: member = &presenceRotation; break;
    case Middle: member = &middleRotation; break;
    case Loudness1: member = &loudness1Rotation; break;
    case Loudness2: member = &loudness2Rotation; break;
    case PpiVolume: member = &ppiVolume; break;
    case DumpingFactor: member = &damping; break;
    case R1: member = &r1; break;
    case R2: member = &r2; break;
    case R7: member = &r7; break;
    case R8: member = &r8; break;
    case R9: member = &r9; break;
    case R10: member = &r10; break;
    case R11: member = &r11; break;
    case R12: member = &r12; break;
    case R13: member = &r13; break;
    case R17: member = &r17; break;
    case R18: member = &r18; break;
    case R20: member = &r20; break;
    case R21: member = &r21; break;
    case R22: member = &r22; break;
    case R23: member = &r23; break;
    case R24: member = &r24; break;
    case R25: member = &r25; break;
    case VR6: member = &vr6; break;
    case VR8: member = &vr8; break;
    case C1: member = &c1; break;
    case C2: member = &c2; break;
    case C7: member = &c7; break;
    case C14: member = &c14; break;
    case C16: member = &c16; break;
    default: break;
    }
    if (member != nullptr) {
        *member = storedValue<T>(rule, value, presenceType);
    }
}

template <typename T>
void C1987X<T>::runStep(DispatchStep step) noexcept
{
    // The three mode flags are taken once per step from the stored chMode. The conditional steps
    // below act only in those modes and do nothing otherwise.
    const bool cascade = isMode(chMode, ChannelMode::Cascade);
    const bool chHigh = isMode(chMode, ChannelMode::ChHigh);
    const bool chLow = isMode(chMode, ChannelMode::ChLow);
    switch (step) {
    case DispatchStep::OnR1Changed:
    case DispatchStep::OnR2Changed:
    case DispatchStep::OnC1Changed:
    case DispatchStep::OnC2Changed:
    case DispatchStep::OnVR8Changed:
        // A nested step re-runs the full handler of another parameter with that parameter's own
        // current value. This includes re-storing it, setting its rebuild flag and running its
        // row's steps.
        runHandler(nestedHandlerId(step));
        break;
    case DispatchStep::OnToneControlChanged:
        onToneControlChanged();
        break;
    case DispatchStep::SetUpTriodeStage1:
        // Stage 0 takes R1 and C1, and stage 1 takes R2 and C2. Stage 3 is set up only in Cascade,
        // with R1 and C1, or in ChHigh, with R2 and C2.
        setUpInputStage(0, r1, c1);
        break;
    case DispatchStep::SetUpTriodeStage4InCascade:
        if (cascade) {
            setUpInputStage(3, r1, c1);
        }
        break;
    case DispatchStep::SetUpTriodeStage2:
        setUpInputStage(1, r2, c2);
        break;
    case DispatchStep::SetUpTriodeStage4InChHigh:
        if (chHigh) {
            setUpInputStage(3, r2, c2);
        }
        break;
    case DispatchStep::SetUpTriodeStage3:
        // The tone-stage valve is set up inline. Its resistance is written first, then its
        // coupling with C7 is updated, then updateToneStageBias recomputes its bias from R11 and
        // the volume pots.
        triodeStages[2].resistanceB = r11;
        updateStageCoupling(2, c7);
        updateToneStageBias();
        break;
    case DispatchStep::CoupleTriodeStage1:
        updateStageCoupling(0, c1);
        break;
    case DispatchStep::CoupleTriodeStage4InCascade:
        if (cascade) {
            updateStageCoupling(3, c1);
        }
        break;
    case DispatchStep::CoupleTriodeStage2:
        updateStageCoupling(1, c2);
        break;
    case DispatchStep::CoupleTriodeStage4InChHigh:
        if (chHigh) {
            updateStageCoupling(3, c2);
        }
        break;
    case DispatchStep::CoupleTriodeStage3:
        updateStageCoupling(2, c7);
        break;
    case DispatchStep::UpdateInputNetwork:
        updateInputNetwork();
        break;
    case DispatchStep::UpdateVolumeNetwork:
        updateVolumeNetwork();
        break;
    case DispatchStep::UpdateVolumeNetworkInCascade:
        if (cascade) {
            updateVolumeNetwork();
        }
        break;
    case DispatchStep::UpdateVolumeNetworkInChHighOrChLow:
        if (chHigh || chLow) {
            updateVolumeNetwork();
        }
        break;
    case DispatchStep::UpdateVolumeNetworkInModesReadingR2:
        if (cascade || chHigh || chLow) {
            updateVolumeNetwork();
        }
        break;
    case DispatchStep::LoadChannelModeConstants:
        loadChannelModeConstants();
        break;
    case DispatchStep::UpdateToneStack:
        // Runs the same tone-stack update as OnToneControlChanged.
        onToneControlChanged();
        break;
    case DispatchStep::UpdateDriverClip:
        updateDriverClip();
        break;
    case DispatchStep::UpdatePowerAmpLoop:
        // The power-amp loop and both post-phase-inverter networks are designed at mainRate(),
        // while the shelves below use the post domain's rate.
        updatePowerAmpLoop(mainRate());
        break;
    case DispatchStep::UpdateSpeakerLoad:
        updateSpeakerLoad();
        break;
    case DispatchStep::UpdatePpiNetworkA:
        updatePpiNetworkA(mainRate());
        break;
    case DispatchStep::UpdatePpiNetworkB:
        updatePpiNetworkB(mainRate());
        break;
    case DispatchStep::UpdatePhaseInverterA:
        updatePhaseInverterA();
        break;
    case DispatchStep::UpdatePhaseInverterB:
        updatePhaseInverterB();
        break;
    case DispatchStep::UpdateLowShelf: {
        const double gain = kShelfDbPerStep * static_cast<double>(parameterValue(Low)) + kLowShelfDbAtZero;
        updateLowShelf<T>(shelfBanks.low.bank, T(kLowShelfHz), T(kShelfQ), static_cast<T>(gain),
                          static_cast<T>(*this->rates[PostDomain]));
        break;
    }
    case DispatchStep::UpdateHighShelf: {
        const double gain = kShelfDbPerStep * static_cast<double>(parameterValue(High)) + kHighShelfDbAtZero;
        updateHighShelf<T>(shelfBanks.high.bank, T(kHighShelfHz), T(kShelfQ), static_cast<T>(gain),
                           static_cast<T>(*this->rates[PostDomain]));
        break;
    }
    case DispatchStep::SetBoostTarget:
        // BOOST is passed through its taper with 0 as the last argument, and only the ramp target
        // is set, so the boost gain glides to it.
        boostRamp.setTarget(storedValue<T>(StoredValue::BoostGain, static_cast<double>(parameterValue(Boost)), 0));
        break;
    case DispatchStep::SetPowerTubeBias:
        // The power-valve bias is set through its own setter with the PTubeBias taper, again with
        // 0 as the last argument.
        powerTubeStage.setBias(
            storedValue<T>(StoredValue::PowerTubeBias, static_cast<double>(parameterValue(PTubeBias)), 0));
        break;
    }
}

// BASS and TREBLE through their tapers, with the stored MIDDLE rotation.
template <typename T>
void C1987X<T>::onToneControlChanged() noexcept
{
    // BASS and TREBLE are read live through their tapers, so a tone update always uses the knobs'
    // current values.
    const T bass = BassTaper<T>.lookup(parameterValue(Bass));
    const T treble = TrebleTaper<T>.lookup(parameterValue(Treble));
    updateToneStack(bass, middleRotation, treble);
}

// An input valve (stage 0 or 1) or, in Cascade and Ch.High, the second valve (stage 3),
// which takes the cathode resistor and capacitor of the channel ahead of it.
template <typename T>
void C1987X<T>::setUpInputStage(int32_t stage, T resistance, T capacitor) noexcept
{
    // The stage index must be 0 to 3. The callers shown pass only 0, 1 and 3.
    TriodeStage<T>& record = triodeStages[static_cast<std::size_t>(stage)];
    record.resistanceB = resistance;
    // The coupling is updated with the new capacitor before the bias fields are refreshed.
    updateStageCoupling(stage, capacitor);
    const double r = static_cast<double>(resistance);
    if (stage == 3) {
        record.biasFeedback = static_cast<T>(r * kLaterStageBiasPerOhm);
        const double gridResistance =
            static_cast<double>(vr3) * static_cast<double>(loudness2Rotation) + static_cast<double>(r10);
        // Worked example: with VR3 = 1e6, a LOUDNESS2 rotation of 0.5 and R10 = 470e3, the grid
        // sees 970000 ohm, giving a slope of about 3.78. updateSecondStageBias computes the same
        // sum.
        record.gridSlope = static_cast<T>(gridResistance * kGridSlopePerOhm);
    } else {
        // Worked example: a cathode resistor of 820 ohm gives a bias feedback of 820 ·
        // 0.00036585366 ≈ 0.3. The grid slope of an input valve stays fixed at 1.
        record.biasFeedback = static_cast<T>(r * kInputStageBiasPerOhm);
        record.gridSlope = T(1);
    }
    record.gridFloor = T(kGridFloor);
}

// The valve ahead of the tone stack: its grid sees the volume pots' wipers (both in
// parallel where both channels meet, the Ch.1 leg in Cascade, R10 in the single-channel modes).
template <typename T>
void C1987X<T>::updateToneStageBias() noexcept
{
    const double l1 = static_cast<double>(loudness1Rotation);
    const double l2 = static_cast<double>(loudness2Rotation);
    const double a = static_cast<double>(vr4) * l1 + static_cast<double>(r9);
    const double b = static_cast<double>(vr3) * l2 + static_cast<double>(r10);
    // The two wiper legs are combined in parallel. With a = b = 1e6 the result is 5e5. A leg of 0
    // gives an infinite reciprocal, so g comes out 0 under IEEE double arithmetic.
    double g = 1.0 / (1.0 / a + 1.0 / b);
    if (isMode(chMode, ChannelMode::Cascade)) {
        g = a;
    } else if (isMode(chMode, ChannelMode::ChHigh) || isMode(chMode, ChannelMode::ChLow)) {
        g = static_cast<double>(r10);
    }
    TriodeStage<T>& stage = triodeStages[2];
    stage.biasFeedback = static_cast<T>(static_cast<double>(r11) * kLaterStageBiasPerOhm);
    stage.gridSlope = static_cast<T>(g * kGridSlopePerOhm);
    // Worked example: with both rotations at 0.5 the floor is −30; at 1 and 1 it is −60; with both
    // at 0 it is 0.
    stage.gridFloor = static_cast<T>(kGridFloor * (l1 + l2));
}

template <typename T>
void C1987X<T>::updateSecondStageBias() noexcept
{
    // The cathode resistor follows the same choice setUpInputStage makes for stage 3: R2 in ChHigh
    // and R1 otherwise. This function rewrites the stage 3 bias in every mode, not only in Cascade
    // and ChHigh.
    const double cathode = static_cast<double>(isMode(chMode, ChannelMode::ChHigh) ? r2 : r1);
    const double b = static_cast<double>(vr3) * static_cast<double>(loudness2Rotation) + static_cast<double>(r10);
    TriodeStage<T>& stage = triodeStages[3];
    stage.biasFeedback = static_cast<T>(cathode * kLaterStageBiasPerOhm);
    stage.gridSlope = static_cast<T>(b * kGridSlopePerOhm);
    stage.gridFloor = T(kGridFloor);
}

template <typename T>
void C1987X<T>::updateVolumeNetwork() noexcept
{
    // The volume networks take the LOUDNESS1 knob through a taper of their own.
    const T rotation = VolumeNetworkTaper<T>.lookup(parameterValue(Loudness1));
    // Unlike the input-network switch, ChLow has its own volume network here.
    switch (static_cast<ChannelMode>(chMode)) {
    case ChannelMode::Ch1High:
    case ChannelMode::Ch1Low:
        updateVolumeNetworkCh1(rotation);
        break;
    case ChannelMode::Ch2High:
    case ChannelMode::Ch2Low:
        updateVolumeNetworkCh2(rotation);
        break;
    case ChannelMode::Jump:
        updateVolumeNetworkJump(rotation);
        break;
    case ChannelMode::Parallel:
        updateVolumeNetworkParallel(rotation);
        break;
    case ChannelMode::Cascade:
        updateVolumeNetworkCascade(rotation);
        break;
    case ChannelMode::ChHigh:
        updateVolumeNetworkChHigh(rotation);
        break;
    case ChannelMode::ChLow:
        updateVolumeNetworkChLow(rotation);
        break;
    default:
        break;
    }
    // Both bias updates run after the volume network of every mode, since they read the loudness
    // rotations and pot values the volume change may follow.
    updateToneStageBias();
    updateSecondStageBias();
}

// Only these float and double instantiations are emitted for the members defined in this file.
template void C1987X<float>::setParameter(int32_t, int32_t) noexcept;
template void C1987X<double>::setParameter(int32_t, int32_t) noexcept;
template void C1987X<float>::runHandler(int32_t) noexcept;
template void C1987X<double>::runHandler(int32_t) noexcept;
template void C1987X<float>::storeValue(int32_t) noexcept;
template void C1987X<double>::storeValue(int32_t) noexcept;
template void C1987X<float>::runStep(DispatchStep) noexcept;
template void C1987X<double>::runStep(DispatchStep) noexcept;
template void C1987X<float>::onToneControlChanged() noexcept;
template void C1987X<double>::onToneControlChanged() noexcept;
template void C1987X<float>::setUpInputStage(int32_t, float, float) noexcept;
template void C1987X<double>::setUpInputStage(int32_t, double, double) noexcept;
template void C1987X<float>::updateToneStageBias() noexcept;
template void C1987X<double>::updateToneStageBias() noexcept;
template void C1987X<float>::updateSecondStageBias() noexcept;
template void C1987X<double>::updateSecondStageBias() noexcept;
template void C1987X<float>::updateVolumeNetwork() noexcept;
template void C1987X<double>::updateVolumeNetwork() noexcept;

} // namespace keltor
