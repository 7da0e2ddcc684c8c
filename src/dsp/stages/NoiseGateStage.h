// The noise gate (named NoiseGateStage: the parameter id NoiseGate takes the plain name).
// The first stage of the chain, at the host rate: attenuates the signal while it stays
// below a threshold and reports whether its output is silent. Three working modes:
//  - Broadband: one gain from a full-band detector;
//  - PhaseKeep: three nested band gates made of complementary first-order splits at 2 kHz
//    and 500 Hz (each split is recombined, so an open gate leaves the signal untouched);
//  - Crossover: three bands from a 9th-order Butterworth crossover at 1450 Hz and a 500 Hz
//    split, each band gated and no band closing further than one above it; with every gain
//    at 1 the bands sum to an allpass.
// A strength g blends each band gain e into e·g + (1 − g).
//
// Threads: every operation is noexcept and allocation-free; the gate owns no heap memory.
#pragma once

#include "dsp/core/BiquadSection.h"
#include "dsp/core/FirstOrderSection.h"
#include "dsp/core/OneLaneRamp.h"
#include "dsp/stages/GateDetector.h"
#include "dsp/stages/GateLaneSections.h"
#include "dsp/stages/GateMode.h"

#include <array>
#include <cstdint>

namespace keltor {

template <typename T>
class NoiseGateStage {
public:
    static constexpr std::size_t kLanes = GateLaneDetector<T>::kLanes;
    enum Band : std::size_t { Low = 0, Mid = 1, High = 2 };

    NoiseGateStage() noexcept;

    // Designs the running mode for rate fs, sets the envelope speed and the strength glide,
    // and declares silence.
    void setSampleRate(T fs) noexcept;
    // Switches to a working mode designed for rate fs and enables the gate.
    void setMode(GateMode m, T fs) noexcept;
    void disable() noexcept;
    // Designs the crossover for rate fs; also sets the crossover's hold.
    void designCrossover(T fs) noexcept;
    // Linear threshold gain; ignored while the gate is disabled.
    void setThreshold(T gain) noexcept;
    // Strength 0 (no effect) to 1 (full): jumps while disabled, glides over 2 ms otherwise.
    void setStrength(T value) noexcept;
    // Holds a strength glide where it stands while a structural change waits.
    void haltStrength() noexcept;
    // Puts the strength on its target, also a glide that was halted.
    void snapStrength() noexcept;
    // When running: declares silence and clears the filter memory.
    void enterSilence() noexcept;

    bool process(T* block, int32_t count, bool inputSilent) noexcept;

    bool isEnabled() const noexcept { return enabled; }
    bool isSilent() const noexcept { return silent; }
    GateMode getMode() const noexcept { return mode; }
    T getThreshold() const noexcept { return detectors[0].threshold; }
    const OneLaneRamp<T>& getStrength() const noexcept { return strength; }
    int32_t getHoldLength() const noexcept { return holdLength; }
    const std::array<GateDetector<T>, 3>& getDetectors() const noexcept { return detectors; }
    const GateLaneDetector<T>& getLaneDetectors() const noexcept { return laneDetectors; }
    const std::array<LaneFirstOrderSection<T, kLanes>, 3>& getCrossoverSections() const noexcept
    {
        return crossoverSections;
    }
    const std::array<LaneBiquadSection<T, kLanes>, 4>& getCrossoverBiquads() const noexcept { return crossoverBiquads; }

private:
    void designPhaseKeep(T fs) noexcept;
    void setCrossoverSlopes() noexcept;
    void clearFilterMemory() noexcept;
    void processBroadband(T* block, int32_t count) noexcept;
    void processPhaseKeep(T* block, int32_t count) noexcept;
    void processCrossover(T* block, int32_t count) noexcept;

    T detectorRate = T(96);
    T strengthGlideSeconds = T(0.002);
    bool enabled = false;
    GateMode mode = GateMode::Broadband;
    OneLaneRamp<T> strength{};
    // [0] full band, [1] 500 Hz band, [2] 2 kHz band.
    std::array<GateDetector<T>, 3> detectors{};
    GateLaneDetector<T> laneDetectors{};
    // [0]–[7] 2 kHz low-pass, [8] and [9] 500 Hz low-pass, [10] 500 Hz high-pass.
    std::array<FirstOrderSection<T>, 11> phaseKeepSections{};
    // The 2 kHz high-pass that feeds the 2 kHz detector.
    BiquadSection<T> phaseKeepBiquad{};
    std::array<LaneFirstOrderSection<T, kLanes>, 3> crossoverSections{};
    std::array<LaneBiquadSection<T, kLanes>, 4> crossoverBiquads{};
    bool silent = true;
    int32_t holdLength = 0;
    int32_t silentCount = 0;
};

} // namespace keltor
