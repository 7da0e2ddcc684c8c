// Settling of a tracked valve bias at zero input. A stage moves its bias b by
// (r(b) - b) * track per sample, so at rest b sits where the residual
// r(b) - b vanishes. Iterating sample by sample creeps there at the speed of
// the 10 Hz tracking pole (up to hundreds of thousands of steps at high rates);
// solving for the root directly lands on the same point in a few dozen
// residual evaluations, after which the stage's own step confirms it.
#pragma once

#include <cmath>

namespace keltor {

// Most passes of the per-sample bias step a settle loop may run.
inline constexpr int kBiasSettlePasses = 100001;

// The root of residual(b) that the per-sample iteration reaches from start: the
// first sign change in the direction the residual drives b, refined by
// bisection to the precision of T. Returns start when no root is found (the
// caller's own iteration then decides) or when the residual is not a number.
template <typename T, typename Residual>
T solveBiasFixedPoint(T start, Residual&& residual) noexcept
{
    const T f0 = residual(start);
    if (!(f0 < T(0) || f0 > T(0))) {
        return start;
    }
    const bool rising = f0 > T(0);
    T near = start;
    T far = start;
    T fNear = f0;
    T fFar = f0;
    T width = T(1e-3) * (std::fabs(start) + T(1));
    bool bracketed = false;
    for (int k = 0; k < 80 && !bracketed; ++k) {
        far = rising ? near + width : near - width;
        fFar = residual(far);
        if (!(fFar == fFar) || std::isinf(far)) {
            return start;
        }
        if (fFar == T(0)) {
            return far;
        }
        if ((fFar > T(0)) != rising) {
            bracketed = true;
        } else {
            near = far;
            fNear = fFar;
            width = width + width;
        }
    }
    if (!bracketed) {
        return start;
    }
    // A rest point at exactly 0 (no grid current at zero bias) is taken exactly:
    // approached from either side it would never become bit-stable.
    if ((near < T(0)) != (far < T(0))) {
        const T fZero = residual(T(0));
        if (fZero == T(0)) {
            return T(0);
        }
        if ((fZero > T(0)) == rising) {
            near = T(0);
            fNear = fZero;
        } else {
            far = T(0);
            fFar = fZero;
        }
    }
    for (int k = 0; k < 256; ++k) {
        const T middle = near + (far - near) * T(0.5);
        if (middle == near || middle == far) {
            break;
        }
        const T fMiddle = residual(middle);
        if (fMiddle == T(0)) {
            return middle;
        }
        if ((fMiddle > T(0)) == rising) {
            near = middle;
            fNear = fMiddle;
        } else {
            far = middle;
            fFar = fMiddle;
        }
    }
    return std::fabs(fNear) <= std::fabs(fFar) ? near : far;
}

} // namespace keltor
