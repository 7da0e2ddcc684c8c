// Turns the engine's mono signal into a stereo pair for a stereo output bus.
//
// Placeholder until the side signal lands: both channels carry the mono signal; the
// on flag and the silence rule (with a hold of 0) are kept.
#pragma once

#include <cstdint>

namespace keltor {

template <typename T>
class StereoSpread {
public:
    void setSampleRate(T fs) noexcept;
    void setStereoizerOn(bool on) noexcept { stereoizerOn = on; }
    // When running: declares silence and resets the side-signal memories.
    void enterSilence() noexcept;

    // right is written; left carries the mono signal in and the left channel out.
    bool process(T* right, T* left, int32_t count, bool inputSilent) noexcept;

    bool isStereoizerOn() const noexcept { return stereoizerOn; }
    bool isSilent() const noexcept { return silent; }

private:
    bool stereoizerOn = false;
    T rate = T(0);
    bool silent = true;
    int32_t holdLength = 0;
    int32_t silentCount = 0;
};

} // namespace keltor
