/*
 * Control-rate methods of the ramp bank. A target set per lane starts a glide with step (target −
 * current) times inverseLength, a length change finishes every busy lane, and land and haltLane
 * clear busy bits directly. The explicit instantiations at the end cover the only lane counts
 * compiled here, so another N fails to link.
 */
#include "dsp/core/RampBank.h"

namespace keltor {

namespace {

// Exact comparison; values that cannot be ordered (not a number) count as equal.
template <typename T>
bool differs(T a, T b) noexcept
{
    return a < b || a > b;
}

} // namespace

template <typename T, std::size_t N>
void RampBank<T, N>::setTargets(std::array<T, N> values) noexcept
{
    setTargets(values.data());
}

template <typename T, std::size_t N>
void RampBank<T, N>::setTargets(const T* values) noexcept
{
    for (std::size_t i = 0; i < N; ++i) {
        setLaneTarget(i, values[i]);
    }
}

template <typename T, std::size_t N>
void RampBank<T, N>::setLaneTarget(std::size_t lane, T value) noexcept
{
    target[lane] = value;
    counter[lane] = 0;
    // lane must be below N; its bit in busyMask decides whether advanceLane moves it and whether
    // advance can finish it.
    const uint64_t bit = uint64_t(1) << lane;
    if (differs(current[lane], value)) {
        // Example: with inverseLength 0.01 (length 100), a glide from 0.5 to 1.5 moves by 0.01 per
        // sample.
        step[lane] = (value - current[lane]) * inverseLength[lane];
        busyMask |= bit;
    } else {
        step[lane] = T(0);
        busyMask &= ~bit;
    }
}

template <typename T, std::size_t N>
void RampBank<T, N>::setLength(RampLength<T> rampLength) noexcept
{
    for (std::size_t i = 0; i < N; ++i) {
        length[i] = rampLength.length;
        inverseLength[i] = rampLength.inverse;
        // Only busy lanes are finished; a halted lane keeps its held value, and the new length
        // applies from its next target.
        if (isLaneBusy(i)) {
            finishLane(i);
        }
    }
}

template <typename T, std::size_t N>
void RampBank<T, N>::snap() noexcept
{
    if (isBusy()) {
        land();
    }
}

template <typename T, std::size_t N>
void RampBank<T, N>::haltLane(std::size_t lane) noexcept
{
    step[lane] = T(0);
    busyMask &= ~(uint64_t(1) << lane);
}

template <typename T, std::size_t N>
void RampBank<T, N>::land() noexcept
{
    for (std::size_t i = 0; i < N; ++i) {
        // Halted lanes jump to their targets too, since this loop ignores busyMask.
        current[i] = target[i];
        step[i] = T(0);
        counter[i] = 0;
    }
    busyMask = 0;
}

// The lane counts the engine and the amplifier model use.
template class RampBank<float, 2>;
template class RampBank<double, 2>;
template class RampBank<float, 3>;
template class RampBank<double, 3>;
template class RampBank<float, 4>;
template class RampBank<double, 4>;
template class RampBank<float, 6>;
template class RampBank<double, 6>;
template class RampBank<float, 7>;
template class RampBank<double, 7>;
template class RampBank<float, 8>;
template class RampBank<double, 8>;
template class RampBank<float, 9>;
template class RampBank<double, 9>;
template class RampBank<float, 10>;
template class RampBank<double, 10>;
template class RampBank<float, 12>;
template class RampBank<double, 12>;
template class RampBank<float, 20>;
template class RampBank<double, 20>;

} // namespace keltor
