// The curve step shared by the triode stages and the phase-inverter halves: the valve's
// output y for curve input v, and the grid-current value r that drives its tracked bias.
// Positive inputs follow the plate curve toward minus its saturation level; the grid curve
// sees -v, which for v > 0 lies in its first piece, and its output has the sign of -v (but
// for rounding near 0), which the code layout is told.
// The sign and region tests are made on the input's bits (FloatBits.h).
#pragma once

#include "dsp/core/FloatBits.h"

namespace keltor {

template <typename Stage, typename T>
T valveCurveStep(const Stage& stage, T v, T& r) noexcept
{
    if (isAboveZero(v)) {
        r = stage.template gridCurrentOf<false>(stage.gridCurve.evaluateNegatedPositive(v));
        return -stage.plateCurve.evaluateAboveZero(v);
    }
    const T y = stage.gridCurve.evaluateNegatedNotAboveZero(v);
    r = stage.template gridCurrentOf<true>(y);
    return y;
}

} // namespace keltor
