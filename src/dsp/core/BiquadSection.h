// One second-order section in transposed direct form II, transfer function
// (b0 + b1·z⁻¹ + b2·z⁻²)/(1 + a1·z⁻¹ + a2·z⁻²). Constructed as a pass-through (b0 = 1).
#pragma once

namespace keltor {

template <typename T>
struct BiquadSection {
    T b0 = T(1);
    T b1 = T(0);
    T b2 = T(0);
    T a1 = T(0);
    T a2 = T(0);
    T state1 = T(0);
    T state2 = T(0);

    T process(T x) noexcept
    {
        const T y = b0 * x + state1;
        state1 = b1 * x - a1 * y + state2;
        state2 = b2 * x - a2 * y;
        return y;
    }

    void clear() noexcept
    {
        state1 = T(0);
        state2 = T(0);
    }
};

} // namespace keltor
