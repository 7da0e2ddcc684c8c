// One first-order IIR section in transposed direct form II:
// y = b0·x + state, then state = b1·x − a1·y; H(z) = (b0 + b1·z⁻¹)/(1 + a1·z⁻¹).
// Constructed as a pass-through (b0 = 1).
#pragma once

namespace keltor {

template <typename T>
struct FirstOrderSection {
    T b0 = T(1);
    T b1 = T(0);
    T a1 = T(0);
    T state = T(0);

    T process(T x) noexcept
    {
        const T y = b0 * x + state;
        state = b1 * x - a1 * y;
        return y;
    }

    void clear() noexcept { state = T(0); }
};

} // namespace keltor
