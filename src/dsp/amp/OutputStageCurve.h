// The saturation after the speaker load: separate two-piece curves for the
// positive and the negative half-wave (the negative side saturates a little later).
#pragma once

#include "dsp/amp/QuadraticCurve.h"

namespace keltor {

template <typename T>
struct OutputStageCurve {
    QuadraticCurve<T, 2> positive;
    QuadraticCurve<T, 2> negative;

    T apply(T y) const noexcept
    {
        if (y >= T(0)) {
            return y <= positive.knee ? y : positive.evaluate(y);
        }
        // -y <= knee exactly when y >= -knee.
        return y >= negative.negatedKnee ? y : -negative.evaluateNegated(y);
    }
};

} // namespace keltor
