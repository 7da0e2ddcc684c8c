/*
 * Builds and settles the valve amplifier model and holds its control-rate helpers. The constructor
 * seeds the stage biases, the fixed valve curves and the power-tube rest offset. settle() then
 * brings the circuit to its zero-input operating point: it restores the input-stage biases saved
 * for the current channel mode, settles the stages, saves the results, resets the networks, clears
 * memories that are not finite, and restarts the output ramp when a rebuild asked for it. The
 * curve loader and the coupling and driver-clip designers write into the same public circuit
 * records that settle() reads.
 */
#include "dsp/amp/C1987X.h"

#include "dsp/amp/ChannelCurveSets.h"
#include "dsp/amp/StageCurves.h"
#include "dsp/core/FxFlags.h"
#include "params/ChannelMode.h"

#include <cmath>
#include <cstddef>

namespace keltor {

namespace {

// Operating points of the valve stages before their first settle.
constexpr double kInputStage1Bias = -0.22347051;
constexpr double kInputStage2Bias = -0.26310978;
// Start of the Ch.2 input stage in every mode but Jump; the Jump set and the stage's own first
// state use the value above it.
constexpr double kInputStage2OtherModesBias = -0.27941654;
constexpr double kToneStackStageBias = -0.14387204;
constexpr double kPhaseInverterBiasA = -0.0044693722;
constexpr double kPhaseInverterBiasB = -0.0043606591;

// The output gain after a rebuild that changed a gain-setting resistor.
constexpr double kOutputGain = 1.5;
// The low-cut coupling keeps 1 - 0.67 Rb / (Ra + Rb) of the signal below its corner.
constexpr double kCouplingGain = 0.67;

// False for NaN and for either infinity; one template serves both the float and the double
// instantiation.
template <typename T>
bool isFiniteValue(T value) noexcept
{
    return std::isfinite(value);
}

} // namespace

template <typename T>
C1987X<T>::C1987X(const ParameterPointerVector& parameterPointers, const RatePointers& ratePointers) noexcept
    : CFX<T>(parameterPointers, ratePointers)
{
    // Marks the pre and post stages active, which carry Boost and the shelves with the output
    // gain.
    this->flags |= FxFlags::PreActive | FxFlags::PostActive;
    // A length of 1 holds until setSampleRate gives the pre and post domains their real glide
    // lengths.
    boostRamp.length = 1;
    outputRamp.length = 1;

    // Layout [stage][set], set 0 for all modes but Jump and set 1 for Jump; stage 1 starts both
    // sets alike, and stage 2's sets differ.
    savedBias = {{{T(kInputStage1Bias), T(kInputStage1Bias)}, {T(kInputStage2OtherModesBias), T(kInputStage2Bias)}}};
    partPointers = {&r7, &r8, &r22, &r25, &vr3, &vr4, &vr3Second, &vr4Second};

    // Stages 2 and 3 share one bias because both use the tone-stack valve curves set below.
    const std::array<T, 4> stageBias = {T(kInputStage1Bias), T(kInputStage2Bias), T(kToneStackStageBias),
                                        T(kToneStackStageBias)};
    // Shift equal to rest, so each stage starts at its own rest point before any settle.
    for (std::size_t k = 0; k < triodeStages.size(); ++k) {
        triodeStages[k].biasShift = stageBias[k];
        triodeStages[k].biasRest = stageBias[k];
    }
    // Only stages 2 and 3 get fixed curves here; stages 0 and 1 take theirs from
    // loadChannelModeConstants, which depends on the channel mode.
    for (std::size_t k = 2; k < triodeStages.size(); ++k) {
        triodeStages[k].plateCurve = makeQuadraticCurve<T>(TriodePlateCurve);
        triodeStages[k].gridCurve = makeQuadraticCurve<T>(TriodeGridCurve);
    }

    PhaseInverterHalf<T>& halfA = phaseInverterHalves[0];
    halfA.biasShift = T(kPhaseInverterBiasA);
    halfA.biasRest = T(kPhaseInverterBiasA);
    halfA.plateCurve = makeQuadraticCurve<T>(PhaseInverterPlateCurveA);
    halfA.gridCurve = makeQuadraticCurve<T>(PhaseInverterGridCurveA);
    PhaseInverterHalf<T>& halfB = phaseInverterHalves[1];
    halfB.biasShift = T(kPhaseInverterBiasB);
    halfB.biasRest = T(kPhaseInverterBiasB);
    halfB.plateCurve = makeQuadraticCurve<T>(PhaseInverterPlateCurveB);
    halfB.gridCurve = makeQuadraticCurve<T>(PhaseInverterGridCurveB);

    initPowerTubeCurves();
}

template <typename T>
C1987X<T>::~C1987X() = default;

template <typename T>
void C1987X<T>::initPowerTubeCurves() noexcept
{
    powerTubeStage.curve = makeQuadraticCurve<T>(PowerTubeCurve);
    // The rest offset cancels the curve's output at zero drive for the bias target.
    RampBank<T, 2>& ramp = powerTubeStage.ramp;
    // Lane 1 is set to minus the curve's output at lane 0's bias target: a rest output of 0.3
    // gives -0.3, so the stage puts out 0 with no drive. The snap applies both lanes at once, with
    // no glide.
    ramp.setLaneTarget(1, -powerTubeStage.restOutput(ramp.target[0]));
    ramp.snap();

    outputStageCurve.positive = makeQuadraticCurve<T>(OutputStagePositiveCurve);
    outputStageCurve.negative = makeQuadraticCurve<T>(OutputStageNegativeCurve);
}

template <typename T>
void C1987X<T>::settle() noexcept
{
    // Same set index as savedBias: 1 only for Jump.
    const std::size_t set = chMode == static_cast<int32_t>(ChannelMode::Jump) ? 1 : 0;
    TriodeStage<T>& stage1 = triodeStages[0];
    TriodeStage<T>& stage2 = triodeStages[1];
    // Restoring shift and rest from the last settle of this set lets each mode resume its own
    // operating point instead of the constructor constants.
    stage1.biasShift = savedBias[0][set];
    stage1.biasRest = savedBias[0][set];
    stage2.biasShift = savedBias[1][set];
    stage2.biasRest = savedBias[1][set];

    // The coupling memory is zeroed and its coefficients snapped first, so the settle runs on the
    // final coupling and not on a value still gliding.
    stage1.couplingState = T(0);
    stage1.coupling.snap();
    stage1.settleAtZeroInput();
    // Order matters: stage 0 settles first, then stage 1 settles from its restored rest while
    // stages 2 and 3 are only put back to rest.
    settleTriodeStages();
    phaseInverterHalves[0].settleAtZeroInput();
    phaseInverterHalves[1].settleAtZeroInput();

    // Only the biases of the current set are written back; the other set keeps its last settled
    // value.
    savedBias[0][set] = stage1.biasShift;
    savedBias[1][set] = stage2.biasShift;

    resetNetworks();

    // A memory poisoned by a value that is not a number would outlive the rebuild:
    // put it back to rest (finite memories are left as they are).
    for (FirstOrderSection<T>* section : {&highpass11k, &lowpass1k8, &dcBlocker}) {
        if (!isFiniteValue(section->state)) {
            section->clear();
        }
    }
    for (Smoother<T>* smoother : {&biasEnvelope, &sagGain}) {
        if (!isFiniteValue(smoother->value)) {
            smoother->reset();
        }
    }

    // Restarts the output gain from 0 toward kOutputGain; step is the target times inverseLength,
    // so an inverseLength of 0.0001 climbs by 1.5e-4 per advance.
    if (rebuildRampPending != 0) {
        rebuildRampPending = 0;
        outputRamp.current = T(0);
        outputRamp.target = T(kOutputGain);
        outputRamp.counter = 0;
        outputRamp.step = T(kOutputGain) * outputRamp.inverseLength;
        outputRamp.busy = true;
    }
}

template <typename T>
void C1987X<T>::settleTriodeStages() noexcept
{
    // Stage 1 is reset and settled again here, while stages 2 and 3 are only reset.
    triodeStages[1].resetToRest();
    triodeStages[1].settleAtZeroInput();
    triodeStages[2].resetToRest();
    triodeStages[3].resetToRest();
}

template <typename T>
void C1987X<T>::resetNetworks() noexcept
{
    for (RcSection<T>& section : inputSections) {
        section.clear();
        section.coefficients.snap();
    }
    jumpInputBank.reset();
    cascadeBank.reset();
    chLowInputBank.reset();
    chOutputBank.reset();
    interStageBank.reset();
    ch1VolumeBank.reset();
    jumpVolumeBank.reset();
    ch2VolumeBank.reset();
    toneStackBank.reset();
    powerAmpLoopBank.reset();
    ppiBanks[0].reset();
    ppiBanks[1].reset();
    speakerLoadBank.reset();
    shelfBanks.low.clearState();
    shelfBanks.low.bank.snap();
    shelfBanks.high.clearState();
    shelfBanks.high.bank.snap();
}

template <typename T>
bool C1987X<T>::memoriesAreFinite() const noexcept
{
    // Covers the input sections, each stage's coupling memory and bias shift, the inverter biases,
    // the Jump input states, the three fixed sections and both smoothers; any NaN or infinity
    // among them makes it false.
    bool finite = isFiniteValue(inputSections[0].state) && isFiniteValue(inputSections[1].state);
    for (const TriodeStage<T>& stage : triodeStages) {
        finite = finite && isFiniteValue(stage.couplingState) && isFiniteValue(stage.biasShift);
    }
    for (const PhaseInverterHalf<T>& half : phaseInverterHalves) {
        finite = finite && isFiniteValue(half.biasShift);
    }
    for (const T state : jumpInputBank.states) {
        finite = finite && isFiniteValue(state);
    }
    return finite && isFiniteValue(highpass11k.state) && isFiniteValue(lowpass1k8.state) &&
           isFiniteValue(dcBlocker.state) && isFiniteValue(biasEnvelope.value) && isFiniteValue(sagGain.value);
}

template <typename T>
void C1987X<T>::loadChannelModeConstants() noexcept
{
    const bool jump = chMode == static_cast<int32_t>(ChannelMode::Jump);
    // Jump has its own curve set for both input valves; all other modes share one.
    const TriodeCurveSet& stage1 = jump ? InputStage1JumpCurves : InputStage1Curves;
    const TriodeCurveSet& stage2 = jump ? InputStage2JumpCurves : InputStage2Curves;
    triodeStages[0].plateCurve = makeQuadraticCurve<T>(stage1.plate);
    triodeStages[0].gridCurve = makeQuadraticCurve<T>(stage1.grid);
    triodeStages[1].plateCurve = makeQuadraticCurve<T>(stage2.plate);
    triodeStages[1].gridCurve = makeQuadraticCurve<T>(stage2.grid);
}

template <typename T>
void C1987X<T>::updateStageCoupling(int32_t stage, T capacitor) noexcept
{
    // Indices outside 0..3 are ignored and change nothing.
    if (stage < 0 || stage >= static_cast<int32_t>(triodeStages.size())) {
        return;
    }
    TriodeStage<T>& record = triodeStages[static_cast<std::size_t>(stage)];
    // Designed for the main rate in force now, not the one of the last rate set-up.
    record.sampleRate = mainRate();
    // A zero capacitor selects the plain divider, which keeps the same 0.67 gain without a corner.
    if (capacitor != T(0)) {
        record.updateCoupling(capacitor, T(kCouplingGain));
    } else {
        record.updateDividerCoupling(T(kCouplingGain));
    }
}

template <typename T>
void C1987X<T>::updateDriverClip() noexcept
{
    // The driver's load, the MIDDLE leg of the tone stack (VR6 rotated, plus R13)
    // in parallel with R12, sets where the negative half-wave flattens.
    const double a = static_cast<double>(middleRotation) * static_cast<double>(vr6) + static_cast<double>(r13);
    const double b = static_cast<double>(r12);
    // With the defaults (rotation 0, VR6 25k, R13 33k, R12 100k): a = 33000, parallel load 24812
    // ohm, level 0.14887.
    const double level = 6e-6 / (1.0 / a + 1.0 / b);
    const double quarterOverLevel = 0.25 / level;
    // Curvature never goes below 50; for the example, 0.25 / 0.14887 = 1.68, so curvature 50,
    // shift 0.01, knee 0.14387 and limit 0.15387.
    const double curvature = quarterOverLevel > 50.0 ? quarterOverLevel : 50.0;
    const double shift = 0.5 / curvature;
    const double knee = level - 0.5 * shift;
    toneStackDriverClip.knee = static_cast<T>(knee);
    toneStackDriverClip.limit = static_cast<T>(knee + shift);
    toneStackDriverClip.level = static_cast<T>(level);
    toneStackDriverClip.curvature = static_cast<T>(curvature);
    toneStackDriverClip.shift = static_cast<T>(shift);
}

template <typename T>
T C1987X<T>::mainRate() const noexcept
{
    // Read through the pointer on each call, so it always gives the rate in force now.
    return static_cast<T>(*this->rates[MainDomain]);
}

template <typename T>
T C1987X<T>::parameterValue(int32_t id) const noexcept
{
    const int32_t position = parameterPointerIndexOf(id);
    // An id with no parameter pointer reads as 0.
    return position < 0 ? T(0) : static_cast<T>(*this->parameters[static_cast<std::size_t>(position)]);
}

// The members of this file are built for float and double only.
template class C1987X<float>;
template class C1987X<double>;

} // namespace keltor
