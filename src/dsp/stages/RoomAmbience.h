// The last stage of the output path: adds a short room reverberation scaled by the
// Ambience level.
//
// Placeholder until the combs and allpasses land: it adds nothing, but keeps the level
// glide, the on flag and the silence rule (with a hold of 0).
#pragma once

#include "dsp/engine/OneLaneRamp.h"
#include "dsp/stages/RoomConfig.h"

#include <cstdint>

namespace keltor {

template <typename T>
class RoomAmbience {
public:
    void init(const RoomConfig<T>& config, T level10) noexcept;
    void setSampleRate(T fs) noexcept;
    // amount: the Ambience value as a fraction of its range, 0 (off) to 1.
    void setLevel(T amount) noexcept;
    // Holds a level glide where it stands while a structural change waits.
    void haltLevel() noexcept;
    // Puts the level on its target, also a glide that was halted.
    void snapLevel() noexcept;
    // When running: declares silence and resets the lines.
    void enterSilence() noexcept;

    bool processMono(T* block, int32_t count, bool inputSilent) noexcept;
    bool processStereo(T* left, T* right, const T* input, int32_t count, bool inputSilent) noexcept;

    bool isEnabled() const noexcept { return enabled; }
    bool isSilent() const noexcept { return silent; }
    const OneLaneRamp<T>& getLevel() const noexcept { return level; }

private:
    bool run(int32_t count, bool inputSilent) noexcept;

    static constexpr double kLevelGlideSeconds = 0.002;

    T baseLevel = T(0);
    RoomConfig<T> config{};
    OneLaneRamp<T> level{};
    bool enabled = false;
    bool silent = true;
    int32_t holdLength = 0;
    int32_t silentCount = 0;
};

} // namespace keltor
