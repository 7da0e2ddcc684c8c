// Rounding of sample counts to whole lengths: halves away from zero, computed as
// trunc(x + copysign(h, x)) with h the largest value of T below one half, so that a
// value just below a half never rounds up (plain x + 0.5 would round 0.49999997f up).
#pragma once

#include <cmath>
#include <limits>

namespace keltor {

template <typename T>
inline constexpr T kLargestBelowHalf = T(0.5) - T(0.5) * std::numeric_limits<T>::epsilon() / T(2);

template <typename T>
T roundHalfAwayFromZero(T x) noexcept
{
    return std::trunc(x + std::copysign(kLargestBelowHalf<T>, x));
}

} // namespace keltor
