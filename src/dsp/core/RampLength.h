// One rounded glide length and its reciprocal, handed from bank to bank so that every
// ramp of a rate domain gets exactly the same length and the same inverse.
#pragma once

#include <cstdint>

namespace keltor {

template <typename T>
struct RampLength {
    int32_t length = 0; // samples
    T inverse = T(0);   // 1 / length, computed in T from the rounded length; 0 for length 0
};

// Rounds a sample count half away from zero. A count that rounds below 1 (a rate of 0 or
// less, or no rate yet) gives length 0 and inverse 0, never an infinity.
template <typename T>
RampLength<T> makeRampLength(T samples) noexcept;

} // namespace keltor
