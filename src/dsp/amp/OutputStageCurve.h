// The saturation after the speaker load: separate two-piece curves for the
// positive and the negative half-wave (the negative side saturates a little later).
#pragma once

#include "dsp/amp/QuadraticCurve.h"
#include "dsp/core/FloatBits.h"

namespace keltor {

template <typename T>
struct OutputStageCurve {
    QuadraticCurve<T, 2> positive;
    QuadraticCurve<T, 2> negative;

    // The tests are made on y's bits (FloatBits.h), for knees that are numbers >= +0: on
    // either side |y| <= knee decides, and a NaN, whose magnitude bits lie above every
    // knee's, takes the negative side's curve.
    T apply(T y) const noexcept
    {
        const FloatBitsOf<T> magnitude = magnitudeBits(y);
        if (isAtLeastZero(y)) {
            return magnitude <= bitsOf(positive.knee) ? y : positive.evaluateAboveZero(y);
        }
        // -y <= knee exactly when y >= -knee.
        return magnitude <= bitsOf(negative.knee) ? y : -negative.evaluateNegatedNotAboveZero(y);
    }
};

} // namespace keltor
