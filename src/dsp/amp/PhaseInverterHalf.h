// One output of the long-tailed-pair phase inverter: it sums its two inputs
// with its tracked bias and drives an inverting two-piece valve curve. When the
// grid branch goes negative, the grid current is shaped by a soft limit.
#pragma once

#include "dsp/amp/QuadraticCurve.h"
#include "dsp/amp/SoftLimit.h"
#include "dsp/amp/ValveCurveStep.h"

namespace keltor {

template <typename T>
struct PhaseInverterHalf {
    T outputOffset = T(0);
    T biasFeedback = T(0);
    T gridSlope = T(0);
    T biasShift = T(0);
    T biasRest = T(0);
    T biasTrack = T(0);
    QuadraticCurve<T, 2> plateCurve;
    QuadraticCurve<T, 2> gridCurve;
    SoftLimit<T> gridLimit;

    // One sample of the two summed inputs; the result includes outputOffset.
    T process(T x1, T x2) noexcept
    {
        const T v = biasFeedback * biasShift + x1 + x2;
        T r;
        const T y = valveCurveStep(*this, v, r);
        biasShift = biasShift + (r - biasShift) * biasTrack;
        return y + outputOffset;
    }

    // Grid-current value r for curve input v; q receives the grid curve's output.
    T gridCurrent(T v, T& q) const noexcept
    {
        q = gridCurve.evaluateNegated(v);
        return gridCurrentOf(q);
    }

    // Grid-current value r for the grid curve's output q. NonNegativeLikely is a hint
    // for the code layout.
    template <bool NonNegativeLikely = true>
    T gridCurrentOf(T q) const noexcept
    {
        const T saturation = gridCurve.offsets[1];
        if (__builtin_expect(isAtLeastZero(q), NonNegativeLikely)) {
            return q - saturation;
        }
        return -gridLimit.apply(saturation - gridSlope * q);
    }

    void resetToRest() noexcept { biasShift = biasRest; }

    // Brings the half to its operating point at zero input, starting from
    // biasRest: the bias settles (bounded number of passes) and outputOffset
    // cancels the curve output there.
    void settleAtZeroInput() noexcept;
};

} // namespace keltor
