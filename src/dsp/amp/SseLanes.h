// A full SSE register of T: four floats or two doubles, as a GCC vector type whose
// lane-wise operations are single IEEE operations per lane, and the few lane moves the
// networks need. The moves use only SSE2, and the integer shuffle where it reads a lane
// without first copying the register.
#pragma once

#include <emmintrin.h>

#include <cstddef>

namespace keltor {

template <typename T>
struct SseLanes;

template <>
struct SseLanes<float> {
    using Type = float __attribute__((vector_size(16)));
    static constexpr std::size_t kWidth = 4;

    // Lane I of v (in lane 0 of a register: no copy, no arithmetic).
    template <std::size_t I>
    static float lane(Type v) noexcept
    {
        if constexpr (I == 0) {
            return v[0];
        } else {
            const __m128i bits = _mm_shuffle_epi32(_mm_castps_si128(v), static_cast<int>(I * 0x55));
            return _mm_cvtss_f32(_mm_castsi128_ps(bits));
        }
    }

    // Lane I of v in every lane.
    template <std::size_t I>
    static Type broadcast(Type v) noexcept
    {
        return _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(v), static_cast<int>(I * 0x55)));
    }

    static Type broadcast(float x) noexcept { return _mm_set1_ps(x); }

    // (a, b) in lanes 0 and 1; the upper lanes repeat them (two instructions, where
    // zeroing them would take six).
    static Type pair(float a, float b) noexcept { return Type{a, b, a, b}; }

    // v with lane 0 replaced by x.
    static Type withFirst(Type v, float x) noexcept { return _mm_move_ss(v, _mm_set_ss(x)); }

    // (0, v0, v1, v2): the lanes moved up by one, 0 shifted in.
    static Type shiftedUp(Type v) noexcept
    {
        return _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 4));
    }

    // (low3, high0, high1, high2): the lanes of high moved up by one, low's top lane shifted in.
    static Type shiftedUp(Type low, Type high) noexcept
    {
        const __m128 joined = _mm_shuffle_ps(high, low, _MM_SHUFFLE(3, 3, 0, 0));
        return _mm_shuffle_ps(joined, high, _MM_SHUFFLE(2, 1, 0, 2));
    }
};

template <>
struct SseLanes<double> {
    using Type = double __attribute__((vector_size(16)));
    static constexpr std::size_t kWidth = 2;

    template <std::size_t I>
    static double lane(Type v) noexcept
    {
        if constexpr (I == 0) {
            return v[0];
        } else {
            const __m128i bits = _mm_shuffle_epi32(_mm_castpd_si128(v), _MM_SHUFFLE(3, 2, 3, 2));
            return _mm_cvtsd_f64(_mm_castsi128_pd(bits));
        }
    }

    template <std::size_t I>
    static Type broadcast(Type v) noexcept
    {
        constexpr int kOrder = I == 0 ? _MM_SHUFFLE(1, 0, 1, 0) : _MM_SHUFFLE(3, 2, 3, 2);
        return _mm_castsi128_pd(_mm_shuffle_epi32(_mm_castpd_si128(v), kOrder));
    }

    static Type broadcast(double x) noexcept { return _mm_set1_pd(x); }

    static Type pair(double a, double b) noexcept { return Type{a, b}; }

    static Type withFirst(Type v, double x) noexcept { return _mm_move_sd(v, _mm_set_sd(x)); }

    static Type shiftedUp(Type v) noexcept
    {
        return _mm_castsi128_pd(_mm_slli_si128(_mm_castpd_si128(v), 8));
    }

    static Type shiftedUp(Type low, Type high) noexcept { return _mm_shuffle_pd(low, high, 1); }
};

} // namespace keltor
