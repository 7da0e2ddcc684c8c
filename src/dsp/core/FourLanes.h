// Four values of T as one GCC vector (one SSE register of floats, two of doubles), for
// stages that run four lanes side by side with each lane's plain scalar arithmetic.
// Kept to function bodies: no vector is passed or returned by value.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace keltor {

template <typename T>
struct FourLanes;

template <>
struct FourLanes<float> {
    using Vector = float __attribute__((vector_size(16)));
    using Bits = int32_t __attribute__((vector_size(16)));
    static constexpr int32_t kMagnitude = 0x7fffffff;
};

template <>
struct FourLanes<double> {
    using Vector = double __attribute__((vector_size(32)));
    using Bits = int64_t __attribute__((vector_size(32)));
    static constexpr int64_t kMagnitude = 0x7fffffffffffffff;
};

// Copies four values in or out of a vector.
template <typename T>
void loadLanes(typename FourLanes<T>::Vector& v, const T* values) noexcept
{
    std::memcpy(&v, values, sizeof(v));
}

template <typename T>
void storeLanes(T* values, const typename FourLanes<T>::Vector& v) noexcept
{
    std::memcpy(values, &v, sizeof(v));
}

// The same for a four-lane array, whose size the type checks.
template <typename T>
void loadLanes(typename FourLanes<T>::Vector& v, const std::array<T, 4>& values) noexcept
{
    loadLanes<T>(v, values.data());
}

template <typename T>
void storeLanes(std::array<T, 4>& values, const typename FourLanes<T>::Vector& v) noexcept
{
    storeLanes<T>(values.data(), v);
}

} // namespace keltor
