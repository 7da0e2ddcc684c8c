// Four values of T as one GCC vector (one SSE register of floats, two of doubles), for
// stages that run four lanes side by side with each lane's plain scalar arithmetic.
// Kept to function bodies: no vector is passed or returned by value.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Per lane out = a < b ? a : b (laneMin) and out = a > b ? a : b (laneMax): b whenever the
// lanes are equal, signed zeros included, or unordered. That is what minps/minpd and
// maxps/maxpd compute, so each is one instruction instead of a compare and a blend.
inline void laneMin(FourLanes<float>::Vector& out, const FourLanes<float>::Vector& a,
                    const FourLanes<float>::Vector& b) noexcept
{
#if defined(__SSE2__)
    out = _mm_min_ps(a, b);
#else
    out = a < b ? a : b;
#endif
}

inline void laneMax(FourLanes<float>::Vector& out, const FourLanes<float>::Vector& a,
                    const FourLanes<float>::Vector& b) noexcept
{
#if defined(__SSE2__)
    out = _mm_max_ps(a, b);
#else
    out = a > b ? a : b;
#endif
}

#if defined(__SSE2__)
namespace detail {

// out = op(a, b) on the two halves of four-lane double vectors, each half one SSE
// register (taken by reference, as the vectors are wider than the baseline ABI passes).
template <typename Op>
void byHalves(FourLanes<double>::Vector& out, const FourLanes<double>::Vector& a, const FourLanes<double>::Vector& b,
              Op op) noexcept
{
    const __m128d low = op(__builtin_shufflevector(a, a, 0, 1), __builtin_shufflevector(b, b, 0, 1));
    const __m128d high = op(__builtin_shufflevector(a, a, 2, 3), __builtin_shufflevector(b, b, 2, 3));
    out = __builtin_shufflevector(low, high, 0, 1, 2, 3);
}

} // namespace detail
#endif

inline void laneMin(FourLanes<double>::Vector& out, const FourLanes<double>::Vector& a,
                    const FourLanes<double>::Vector& b) noexcept
{
#if defined(__SSE2__)
    detail::byHalves(out, a, b, [](__m128d x, __m128d y) { return _mm_min_pd(x, y); });
#else
    out = a < b ? a : b;
#endif
}

inline void laneMax(FourLanes<double>::Vector& out, const FourLanes<double>::Vector& a,
                    const FourLanes<double>::Vector& b) noexcept
{
#if defined(__SSE2__)
    detail::byHalves(out, a, b, [](__m128d x, __m128d y) { return _mm_max_pd(x, y); });
#else
    out = a > b ? a : b;
#endif
}

} // namespace keltor
