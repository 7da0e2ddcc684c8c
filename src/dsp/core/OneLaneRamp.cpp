/*
 * Control-side methods of the one-lane ramp. Setting a target computes a per-sample step over the
 * stored length, and changing the length lands any glide in flight.
 */
#include "dsp/core/OneLaneRamp.h"

namespace keltor {

template <typename T>
void OneLaneRamp<T>::setTarget(T value) noexcept
{
    target = value;
    counter = 0;
    // Exact comparison; a value that is not a number counts as equal.
    if (current < value || current > value) {
        // Example: current 0, target 1 and inverseLength 0.01 (length 100) give a step of 0.01,
        // and advance lands on exactly 1 at counter 100.
        step = (value - current) * inverseLength;
        busy = true;
    } else {
        step = T(0);
        busy = false;
    }
}

template <typename T>
void OneLaneRamp<T>::setLength(T samples) noexcept
{
    setLength(makeRampLength(samples));
}

template <typename T>
void OneLaneRamp<T>::setLength(RampLength<T> rampLength) noexcept
{
    length = rampLength.length;
    inverseLength = rampLength.inverse;
    snap();
}

template <typename T>
void OneLaneRamp<T>::snap() noexcept
{
    if (busy) {
        land();
    }
}

template <typename T>
void OneLaneRamp<T>::halt() noexcept
{
    // Unlike land, current keeps its value and stays apart from target.
    step = T(0);
    busy = false;
}

template <typename T>
void OneLaneRamp<T>::land() noexcept
{
    current = target;
    step = T(0);
    counter = 0;
    busy = false;
}

template struct OneLaneRamp<float>;
template struct OneLaneRamp<double>;

} // namespace keltor
