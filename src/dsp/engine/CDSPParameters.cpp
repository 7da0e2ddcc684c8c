// How a changed plain value reaches the engine, by the update class of its row, and the
// application of the structural changes that wait for a silent point.
#include "dsp/engine/CDSP.h"

#include "dsp/engine/EngineFlags.h"
#include "dsp/core/FxFlags.h"
#include "dsp/engine/OversamplingFactor.h"
#include "params/ParameterIds.h"
#include "params/ParameterTable.h"

#include <cmath>
#include <cstddef>

namespace keltor {

namespace {

const ParameterSpec& rowOf(int32_t id) noexcept
{
    return ParameterTable[static_cast<std::size_t>(id)];
}

bool isValidSlot(int64_t slot) noexcept
{
    return slot >= 0 && slot < kStructuralSlotCount;
}

// dB to linear gain, in double whatever the sample type.
double decibelsToGain(double decibels) noexcept
{
    return std::pow(10.0, 0.05 * decibels);
}

// Whether the main domain currently runs above the host rate's own band, so that a
// factor of 1 still needs the resamplers set up again.
bool mainDomainAboveBand(int32_t hostRate, int32_t mainRate) noexcept
{
    const int32_t band = oversamplingBand(hostRate);
    return band < 3 && mainRate > OversamplingRateBands[static_cast<std::size_t>(band)];
}

} // namespace

template <typename T>
void CDSP<T>::applyParameter(int32_t id) noexcept
{
    if (id < Bypass || id >= kParameterCount) {
        return;
    }
    const ParameterSpec& row = rowOf(id);
    const bool structuralPending = (engineFlags & EngineFlags::StructuralPending) != 0;
    if (id >= kFirstSettingId) {
        // Settings are read by their users when needed; only SRC Phase is structural.
        if (row.updateClass == UpdateClass::Structural && isValidSlot(row.slot)) {
            requestStructural(static_cast<StructuralSlot>(row.slot), settings[id - kFirstSettingId]);
        }
        return;
    }
    switch (row.updateClass) {
    case UpdateClass::Immediate:
        if (!structuralPending) {
            pushImmediate(id);
        }
        break;
    case UpdateClass::Smoothed:
        setSmoothedParameter(id);
        if (structuralPending) {
            // Held where it stands; landed on its target when the changes are applied.
            if (id == Input || id == Output) {
                levelRamp.haltLane(static_cast<std::size_t>(row.slot));
            } else if (id == Ambience) {
                room.haltLevel();
            } else if (id == NoiseGate) {
                noiseGate.haltStrength();
            }
        }
        break;
    case UpdateClass::Structural:
        if (isValidSlot(row.slot)) {
            const auto slot = static_cast<StructuralSlot>(row.slot);
            requestStructural(slot, slot == StructuralSlot::CircuitGroup ? 1.0 : params[id]);
        }
        break;
    case UpdateClass::ImmediateStructural:
        if (!structuralPending) {
            pushImmediate(id);
        }
        engineFlags |= EngineFlags::StructuralPending;
        break;
    case UpdateClass::CircuitRebuild:
        if (!structuralPending) {
            pushImmediate(id);
        }
        engineFlags |= EngineFlags::CircuitRebuildPending;
        break;
    }
}

template <typename T>
void CDSP<T>::requestStructural(StructuralSlot slot, double value) noexcept
{
    StructuralPair& pair = structuralSettings[slot];
    pair.requested = value;
    if (pair.isPending()) {
        changeFade.request();
        engineFlags |= EngineFlags::StructuralPending;
    }
}

template <typename T>
void CDSP<T>::setSmoothedParameter(int32_t id) noexcept
{
    const ParameterSpec& row = rowOf(id);
    const double value = params[id];
    switch (id) {
    case Input:
    case Output:
        levelRamp.setLaneTarget(static_cast<std::size_t>(row.slot), static_cast<T>(decibelsToGain(value)));
        break;
    case Ambience:
        room.setLevel(static_cast<T>(value * row.rangeInverse));
        break;
    case NoiseGate:
        noiseGate.setStrength(static_cast<T>(value * row.rangeInverse));
        break;
    default:
        break;
    }
}

template <typename T>
void CDSP<T>::pushImmediate(int32_t id) noexcept
{
    if (id >= kFirstAmpParameterId && id < kAudioParameterCount) {
        effect->setParameter(id, AllDomains);
    } else if (id == Stereoizer) {
        stereoSpread.setStereoizerOn(params[id] > 0.5);
    } else if (id == GateThreshold) {
        noiseGate.setThreshold(static_cast<T>(decibelsToGain(params[id])));
    }
}

template <typename T>
void CDSP<T>::applyParameters() noexcept
{
    for (int32_t id = Bypass; id < kAudioParameterCount; ++id) {
        const UpdateClass updateClass = rowOf(id).updateClass;
        if (updateClass == UpdateClass::Immediate || updateClass == UpdateClass::ImmediateStructural ||
            updateClass == UpdateClass::CircuitRebuild) {
            pushImmediate(id);
        }
    }
}

template <typename T>
bool CDSP<T>::applyPendingChanges() noexcept
{
    const bool anyPending =
        (engineFlags & (EngineFlags::StructuralPending | EngineFlags::CircuitRebuildPending)) != 0;
    const bool rebuild = (engineFlags & EngineFlags::CircuitRebuildPending) != 0;
    const bool bypassChanged = applyChanges();
    if (anyPending && isSetUp()) {
        // Applied where nothing is audible: a fade-out still waiting for these changes would
        // only dip the next note.
        changeFade.cancelFadeOut();
        if (rebuild) {
            effect->flags &= ~FxFlags::Overload;
        }
    }
    return bypassChanged;
}

template <typename T>
bool CDSP<T>::applyChanges() noexcept
{
    if (!isSetUp()) {
        // Without a rate nothing can be set up; every request stays pending.
        return false;
    }
    const bool structural = (engineFlags & EngineFlags::StructuralPending) != 0;
    bool rebuild = (engineFlags & EngineFlags::CircuitRebuildPending) != 0;
    engineFlags &= ~(EngineFlags::StructuralPending | EngineFlags::CircuitRebuildPending);
    StructuralSettings& s = structuralSettings;
    StructuralPair& circuit = s[StructuralSlot::CircuitGroup];
    // The held values pushed below are followed by a settle, which resets every network of
    // the circuit: the glides they start never run.
    effect->glidesLandBeforeNextSample = structural && (rebuild || circuit.requested == 1.0);
    if (structural) {
        // Values held back while the changes waited reach the circuit before it settles.
        applyParameters();
    }
    if (rebuild) {
        effect->settle();
    }
    if (!structural) {
        if (rebuild) {
            snapIdleStages();
        }
        return false;
    }

    // Bypass delays the dry signal by the path's latency, so it never changes the latency;
    // before the first application nothing has been reported yet.
    const bool firstApplication = s[StructuralSlot::Bypass].appliedIndex() < 0;
    const float oldLatency = firstApplication ? 0.0F : latencySeconds;
    bool resample = false;
    bool cabinetChanged = false;
    bool gateChanged = false;
    bool bypassChanged = false;

    StructuralPair& upSampling = s[StructuralSlot::UpSampling];
    if (upSampling.isPending()) {
        upSampling.applied = upSampling.requested;
        oversamplingFactor = keltor::oversamplingFactor(hostRate(), upSampling.applied);
        resample = oversamplingFactor > 1 || mainDomainAboveBand(hostRate(), domainRates[MainDomain].requested);
    }
    if (s[StructuralSlot::CabinetSim].isPending()) {
        cabinetChanged = true;
        resample = true;
    }
    if (s[StructuralSlot::GateType].isPending()) {
        gateChanged = true;
    }
    StructuralPair& srcPhase = s[StructuralSlot::SrcPhase];
    if (srcPhase.isPending()) {
        srcPhase.applied = srcPhase.requested;
        resample = true;
    }
    StructuralPair& bypass = s[StructuralSlot::Bypass];
    if (bypass.isPending()) {
        bypass.applied = bypass.requested;
        bypassChanged = true;
    }
    StructuralPair& inputSource = s[StructuralSlot::InputSource];
    if (inputSource.isPending()) {
        inputSource.applied = inputSource.requested;
    }
    StructuralPair& cabinetSim = s[StructuralSlot::CabinetSim];
    if (cabinetChanged && domainRates[PostDomain].requested > 0) {
        cabinetSim.applied = cabinetSim.requested;
        selectCabinet(cabinetSim.appliedIndex());
    }
    if (resample) {
        latencySeconds = 0.0F;
        setupUpsampler();
        setupDownsampler();
        setupOutputUpsampler();
    }
    if (gateChanged) {
        setGateType();
        applyParameter(GateThreshold);
    }
    noiseGate.snapStrength();
    stereoSpread.enterSilence();
    room.enterSilence();
    room.snapLevel();

    if (circuit.requested == 1.0) {
        for (int32_t id = kFirstAmpParameterId; id < kAudioParameterCount; ++id) {
            if (rowOf(id).updateClass == UpdateClass::Structural) {
                effect->setParameter(id, AllDomains);
            }
        }
        effect->settle();
        circuit.requested = -1.0;
        rebuild = true;
    }
    effect->glidesLandBeforeNextSample = false;
    if (rebuild) {
        snapIdleStages();
    }
    onRateChanged(PostDomain);
    onRateChanged(MainDomain);
    levelRamp.land();

    if ((engineFlags & EngineFlags::LatencyChanged) == 0) {
        if (latencySeconds != oldLatency) {
            engineFlags |= EngineFlags::LatencyChanged;
        }
    }
    return bypassChanged;
}

// A settle restarts the amplifier's glides (its output gain rises from 0 over 500 ms). A
// stage that is idle (silent for its hold) does not run, so its glides would wait for the
// next note and fade it in: they land at once, as when the stage turned idle.
template <typename T>
void CDSP<T>::snapIdleStages() noexcept
{
    for (int32_t d = PreDomain; d <= PostDomain; ++d) {
        if (effect->holds[static_cast<std::size_t>(d)].idle) {
            effect->snapAll(d);
        }
    }
}

template <typename T>
void CDSP<T>::setGateType() noexcept
{
    StructuralPair& gateType = structuralSettings[StructuralSlot::GateType];
    gateType.applied = gateType.requested;
    const int32_t rate = hostRate();
    if (rate <= 0) {
        return;
    }
    const T fs = static_cast<T>(rate);
    switch (gateType.appliedIndex()) {
    case 1: noiseGate.setMode(GateMode::PhaseKeep, fs); break;
    case 2: noiseGate.setMode(GateMode::Crossover, fs); break;
    case 3: noiseGate.setMode(GateMode::Broadband, fs); break;
    default: noiseGate.disable(); break;
    }
}

template void CDSP<float>::applyParameter(int32_t) noexcept;
template void CDSP<double>::applyParameter(int32_t) noexcept;
template void CDSP<float>::requestStructural(StructuralSlot, double) noexcept;
template void CDSP<double>::requestStructural(StructuralSlot, double) noexcept;
template void CDSP<float>::setSmoothedParameter(int32_t) noexcept;
template void CDSP<double>::setSmoothedParameter(int32_t) noexcept;
template void CDSP<float>::pushImmediate(int32_t) noexcept;
template void CDSP<double>::pushImmediate(int32_t) noexcept;
template void CDSP<float>::applyParameters() noexcept;
template void CDSP<double>::applyParameters() noexcept;
template bool CDSP<float>::applyPendingChanges() noexcept;
template bool CDSP<double>::applyPendingChanges() noexcept;
template bool CDSP<float>::applyChanges() noexcept;
template bool CDSP<double>::applyChanges() noexcept;
template void CDSP<float>::snapIdleStages() noexcept;
template void CDSP<double>::snapIdleStages() noexcept;
template void CDSP<float>::setGateType() noexcept;
template void CDSP<double>::setGateType() noexcept;

} // namespace keltor
