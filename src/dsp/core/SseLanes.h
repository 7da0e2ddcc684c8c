// A full SSE register of T: four floats or two doubles, as a GCC vector type whose
// lane-wise operations are single IEEE operations per lane.
#pragma once

namespace keltor {

template <typename T>
struct SseLanes;

template <>
struct SseLanes<float> {
    using Type = float __attribute__((vector_size(16)));

    // (a, b) in lanes 0 and 1; the upper lanes repeat them (two instructions, where
    // zeroing them would take six).
    static Type pair(float a, float b) noexcept { return Type{a, b, a, b}; }
};

template <>
struct SseLanes<double> {
    using Type = double __attribute__((vector_size(16)));

    static Type pair(double a, double b) noexcept { return Type{a, b}; }
};

} // namespace keltor
