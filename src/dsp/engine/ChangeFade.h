// The change fade: a structural change must not be heard, so the signal fades to zero
// over 10 ms, the change is applied at the bottom, and the signal fades back in over
// 10 ms. This class holds the fade's state word and gain ramp and runs the gain over a
// block; the engine applies its pending changes where `run` reports the bottom.
#pragma once

#include "dsp/core/OneLaneRamp.h"

#include <cstdint>

namespace keltor {

template <typename T>
class ChangeFade {
public:
    // Bits of the state word.
    static constexpr uint64_t Requested = 1; // a fade-out is wanted
    static constexpr uint64_t FadingOut = 2;
    static constexpr uint64_t FadedOut = 4;  // the gain reached zero on the last advancing sample

    // 10 ms of the host rate, in samples; a glide in flight lands on its target.
    void setLength(T samples) noexcept;

    void request() noexcept { state |= Requested; }
    // Starts a requested fade-out from the current gain. A fade-out already running goes on;
    // a gain that is already zero begins no fade (a fade-in from the bottom goes on).
    void beginRequestedFadeOut() noexcept;
    // From the bottom (or wherever the gain stands) back toward 1.
    void beginFadeIn() noexcept;
    // Back to rest at gain 1 with nothing requested (Reset).
    void cancel() noexcept;
    // Drops a requested or running fade-out (its change was applied while nothing was
    // audible); the gain stands at 1 again. A fade-in in progress goes on.
    void cancelFadeOut() noexcept;

    // Multiplies channels[0 .. channelCount) over samples [start, count) by the fade gain,
    // advancing the ramp per sample while it moves. Returns the index of the sample on which
    // a fade-out reached zero (the caller applies its changes there), or count.
    int32_t run(T* const* channels, int32_t channelCount, int32_t start, int32_t count) noexcept;
    // Moves a fade-in on over `count` silent samples that are not run (skipped blocks), as
    // `run` would over zeros, so that the fade never waits for the next note. A fade-out is
    // left alone: its changes are applied at once where nothing sounds.
    void passSilence(int32_t count) noexcept;

    bool isMoving() const noexcept { return ramp.busy; }
    bool isFadedOut() const noexcept { return (state & FadedOut) != 0; }
    bool isFadingOut() const noexcept { return (state & FadingOut) != 0; }
    uint64_t getState() const noexcept { return state; }
    const OneLaneRamp<T>& getRamp() const noexcept { return ramp; }

private:
    uint64_t state = 0;
    OneLaneRamp<T> ramp{};
};

} // namespace keltor
