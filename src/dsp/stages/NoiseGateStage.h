// The noise gate (named NoiseGateStage: the parameter id NoiseGate takes the plain name).
// The first stage of the chain: attenuates the signal while it stays below a threshold
// and reports whether its output is silent.
//
// Placeholder until the gate's detectors and crossover land: it keeps the gate's mode,
// threshold, strength glide and silence rule (with a hold of 0) and passes the signal
// through unchanged.
#pragma once

#include "dsp/engine/OneLaneRamp.h"
#include "dsp/stages/GateMode.h"

#include <cstdint>

namespace keltor {

template <typename T>
class NoiseGateStage {
public:
    NoiseGateStage() noexcept;

    void setSampleRate(T fs) noexcept;
    // Switches to a working mode designed for rate fs and enables the gate.
    void setMode(GateMode m, T fs) noexcept;
    void disable() noexcept;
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
    T getThreshold() const noexcept { return threshold; }
    const OneLaneRamp<T>& getStrength() const noexcept { return strength; }

private:
    static constexpr double kStrengthGlideSeconds = 0.002;

    bool enabled = false;
    GateMode mode = GateMode::Broadband;
    OneLaneRamp<T> strength{};
    T threshold = T(0);
    bool silent = true;
    int32_t holdLength = 0;
    int32_t silentCount = 0;
};

} // namespace keltor
