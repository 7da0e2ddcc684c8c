// One first-order IIR section in transposed direct form II:
// y = b0·x + state, then state = b1·x − a1·y; H(z) = (b0 + b1·z⁻¹)/(1 + a1·z⁻¹).
// Constructed as a pass-through (b0 = 1).
#pragma once

#include "dsp/core/SseLanes.h"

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

// Two sections fed the same input, stepped side by side in the two low lanes of one SSE
// register (double: both lanes; float: two of four, the upper two repeating them). Each
// lane does the operations of FirstOrderSection::process in the same order, so each output
// has the bits the section alone would give. The pair copies the sections in when made;
// storeStates writes the states back, and the sections must not be stepped in between.
template <typename T>
class FirstOrderSectionPair {
public:
    FirstOrderSectionPair(const FirstOrderSection<T>& first, const FirstOrderSection<T>& second) noexcept
        : b0(SseLanes<T>::pair(first.b0, second.b0)), b1(SseLanes<T>::pair(first.b1, second.b1)),
          a1(SseLanes<T>::pair(first.a1, second.a1)), state(SseLanes<T>::pair(first.state, second.state))
    {
    }

    // One sample through both sections; the result is the first output minus the second.
    T processDifference(T x) noexcept
    {
        // x meets each lane of b0 and b1 (the vector extension broadcasts a scalar operand).
        const Lanes y = b0 * x + state;
        state = b1 * x - a1 * y;
        return y[0] - y[1];
    }

    void storeStates(FirstOrderSection<T>& first, FirstOrderSection<T>& second) const noexcept
    {
        first.state = state[0];
        second.state = state[1];
    }

private:
    using Lanes = typename SseLanes<T>::Type;

    Lanes b0;
    Lanes b1;
    Lanes a1;
    Lanes state;
};

} // namespace keltor
