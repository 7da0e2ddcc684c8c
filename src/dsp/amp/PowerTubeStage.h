// The push-pull output valves. One side maps its drive x through the inverted
// valve curve at bias p, Q(-(x + p)), plus a rest offset that makes the output
// 0 at zero drive; the circuit subtracts the other side's value at the same
// bias and offset. Bias and rest offset glide in a two-lane ramp.
#pragma once

#include "dsp/amp/QuadraticCurve.h"
#include "dsp/core/RampBank.h"

namespace keltor {

template <typename T>
struct PowerTubeStage {
    RampBank<T, 2> ramp; // lane 0 bias p, lane 1 rest offset
    QuadraticCurve<T, 2> curve;

    // Advances the ramp one sample, then one side's output. Moving false leaves a ramp
    // that is not busy alone (the result is the same).
    template <bool Moving = true>
    T process(T x) noexcept
    {
        if constexpr (Moving) {
            ramp.advance();
        }
        return side(x);
    }

    // The same side function at the current bias and offset, without advancing.
    T side(T x) const noexcept { return curve.evaluateNegated(x + ramp.current[0]) + ramp.current[1]; }

    // The curve's output at zero drive for bias p; its negation is the rest offset for p.
    T restOutput(T bias) const noexcept { return curve.evaluateNegated(bias); }

    // A new bias: it takes effect at once, while the rest offset glides to its new
    // value (so a bias change does not step the output).
    void setBias(T bias) noexcept
    {
        ramp.current[0] = bias;
        ramp.setLaneTarget(0, bias);
        ramp.setLaneTarget(1, -restOutput(bias));
    }
};

} // namespace keltor
