// The first-order input network of a channel: t = x + s, s += a0*t,
// y = a1*t + a2*s, with a0, a1, a2 gliding in a three-lane ramp. All-zero
// lanes mute the section; {0, 1, 0} passes the input unchanged.
#pragma once

#include "dsp/core/RampBank.h"
#include "dsp/core/RampLength.h"

namespace keltor {

template <typename T>
struct RcSection {
    RampBank<T, 3> coefficients; // a0, a1, a2
    T state = T(0);

    // Moving false leaves a ramp that is not busy alone (the result is the same).
    template <bool Moving = true>
    T process(T x) noexcept
    {
        if constexpr (Moving) {
            coefficients.advance();
        }
        const T t = x + state;
        state = state + coefficients.current[0] * t;
        return coefficients.current[1] * t + coefficients.current[2] * state;
    }

    // Glide length from a sample count (rounded half away from zero) or as given.
    void setLength(T samples) noexcept { coefficients.setLength(makeRampLength(samples)); }
    void setLength(const RampLength<T>& length) noexcept { coefficients.setLength(length); }

    void clear() noexcept { state = T(0); }
};

} // namespace keltor
