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

// One SSE register of T, of which a section pair uses the low two lanes.
template <typename T>
struct SectionPairLanes;

template <>
struct SectionPairLanes<float> {
    using Type = float __attribute__((vector_size(16)));
};

template <>
struct SectionPairLanes<double> {
    using Type = double __attribute__((vector_size(16)));
};

// Two sections fed the same input, stepped side by side in the two low lanes of one SSE
// register (double: both lanes; float: two of four). Each lane does the operations of
// FirstOrderSection::process in the same order, so each output has the bits the section
// alone would give. The pair copies the sections in when made; storeStates writes the
// states back, and the sections must not be stepped in between.
template <typename T>
class FirstOrderSectionPair {
public:
    FirstOrderSectionPair(const FirstOrderSection<T>& first, const FirstOrderSection<T>& second) noexcept
        : b0(lanesOf(first.b0, second.b0)), b1(lanesOf(first.b1, second.b1)), a1(lanesOf(first.a1, second.a1)),
          state(lanesOf(first.state, second.state))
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
    using Lanes = typename SectionPairLanes<T>::Type;

    static Lanes lanesOf(T a, T b) noexcept
    {
        Lanes v{};
        v[0] = a;
        v[1] = b;
        return v;
    }

    Lanes b0;
    Lanes b1;
    Lanes a1;
    Lanes state;
};

} // namespace keltor
