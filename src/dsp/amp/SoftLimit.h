// A soft limit: values up to the knee pass, values at or above the limit give
// the level, and a parabola joins the two with slope 1 at the knee and slope 0
// at the limit. Used by the tone-stack driver clip and the phase-inverter grid.
#pragma once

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

} // namespace keltor
