#include "dsp/engine/ChangeFade.h"

namespace keltor {

template <typename T>
void ChangeFade<T>::setLength(T samples) noexcept
{
    ramp.setLength(samples);
}

template <typename T>
void ChangeFade<T>::beginRequestedFadeOut() noexcept
{
    if ((state & Requested) == 0) {
        return;
    }
    state &= ~Requested;
    if ((state & FadingOut) != 0) {
        return;
    }
    if (ramp.current == T(0)) {
        // Already silent: at rest, nothing to fade; at the bottom, the changes were just
        // applied and the fade-in that began there goes on (stopping it would leave a
        // resting gain, which is not applied, and the signal would jump in at full level).
        state &= ~FadingOut;
        return;
    }
    ramp.setTarget(T(0));
    state |= FadingOut;
}

template <typename T>
void ChangeFade<T>::beginFadeIn() noexcept
{
    ramp.setTarget(T(1));
    state &= ~FadingOut;
}

template <typename T>
void ChangeFade<T>::cancel() noexcept
{
    ramp.target = T(1);
    ramp.land();
    state &= ~(Requested | FadingOut | FadedOut);
}

template <typename T>
void ChangeFade<T>::cancelFadeOut() noexcept
{
    if ((state & FadingOut) != 0) {
        ramp.target = T(1);
        ramp.land();
    }
    state &= ~(Requested | FadingOut);
}

template <typename T>
int32_t ChangeFade<T>::run(T* const* channels, int32_t channelCount, int32_t start, int32_t count) noexcept
{
    for (int32_t i = start; i < count; ++i) {
        if (ramp.busy) {
            const bool finished = ramp.advance();
            if (finished && (state & FadingOut) != 0) {
                state |= FadedOut;
            } else {
                state &= ~FadedOut;
            }
        }
        const T gain = ramp.current;
        for (int32_t c = 0; c < channelCount; ++c) {
            channels[c][i] *= gain;
        }
        if ((state & FadedOut) != 0) {
            return i;
        }
    }
    return count;
}

template <typename T>
void ChangeFade<T>::passSilence(int32_t count) noexcept
{
    if ((state & FadingOut) != 0 || !ramp.busy || count < 1) {
        return;
    }
    // Sample by sample, so that the gain lands where `run` would have left it.
    for (int32_t i = 0; i < count && ramp.busy; ++i) {
        ramp.advance();
    }
    state &= ~FadedOut;
}

template class ChangeFade<float>;
template class ChangeFade<double>;

} // namespace keltor
