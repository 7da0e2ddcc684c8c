/*
 * Turns a fractional sample count into a whole ramp length and its reciprocal. The count is
 * rounded, anything below one is refused, and the result is capped; the inverse comes from the
 * capped value, so both fields always agree.
 */
#include "dsp/core/RampLength.h"

#include "dsp/core/RoundHalfAwayFromZero.h"

#include <limits>

namespace keltor {

template <typename T>
RampLength<T> makeRampLength(T samples) noexcept
{
    const T rounded = roundHalfAwayFromZero(samples);
    // The negated test also sends NaN to the empty result, which a plain rounded < 1 would let
    // through.
    if (!(rounded >= T(1))) {
        return {};
    }
    constexpr T largest = T(std::numeric_limits<int32_t>::max() / 2);
    const T clamped = rounded < largest ? rounded : largest;
    return {static_cast<int32_t>(clamped), T(1) / clamped};
}

template RampLength<float> makeRampLength<float>(float) noexcept;
template RampLength<double> makeRampLength<double>(double) noexcept;

} // namespace keltor
