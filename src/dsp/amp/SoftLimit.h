// A soft limit: values up to the knee pass, values at or above the limit give
// the level, and a parabola joins the two with slope 1 at the knee and slope 0
// at the limit. Used by the tone-stack driver clip and the phase-inverter grid.
#pragma once

#include "dsp/core/FloatBits.h"

namespace keltor {

template <typename T>
struct SoftLimit {
    T knee = T(0);
    T limit = T(0);
    T level = T(0);
    T curvature = T(1);
    T shift = T(0); // limit - knee

    // A NaN input gives the level, so the limit also bounds values that are not numbers.
    T apply(T w) const noexcept
    {
        if (w <= knee) {
            return w;
        }
        if (!(w < limit)) {
            return level;
        }
        const T d = w - (knee + shift);
        return level - d * d * curvature;
    }
};

// A limit applied to the negated input and negated back, -limit.apply(-y), with the
// same bits but without negating y: -y <= knee holds exactly when y >= -knee, -y < limit
// when y > -limit, and -y - (knee + shift) is -(y + (knee + shift)), whose square is
// the same. Made from a limit for one block, with the mirrored figures worked out once.
template <typename T>
struct MirroredSoftLimit {
    explicit MirroredSoftLimit(const SoftLimit<T>& limit) noexcept
        : negatedKnee(-limit.knee), negatedLimit(-limit.limit), negatedLevel(-limit.level), level(limit.level),
          curvature(limit.curvature), center(limit.knee + limit.shift)
    {
    }

    T apply(T y) const noexcept
    {
        if (isAtLeast(y, negatedKnee)) {
            return y;
        }
        if (!isAbove(y, negatedLimit)) {
            return negatedLevel;
        }
        const T d = y + center;
        return -(level - d * d * curvature);
    }

    KeyedBound<T> negatedKnee; // tested on y's bits (FloatBits.h)
    KeyedBound<T> negatedLimit;
    T negatedLevel;
    T level;
    T curvature;
    T center; // knee + shift, as apply forms it
};

} // namespace keltor
