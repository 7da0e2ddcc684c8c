// Comparisons of a floating-point value made on its bit pattern, in the integer unit.
// The circuit's per-sample loop keeps the floating-point adders busy with its sums, and
// an ordinary comparison takes one of their slots; the integer unit is nearly idle. Each
// test gives the answer of the floating-point comparison it names for every input,
// infinities, NaNs of either sign and both zeros included, unless its comment states a
// precondition on the input.
//
// An IEEE value's bits, read as an unsigned integer, are its sign bit above its
// magnitude bits; magnitudes order as their bits do, infinity's bits lie above every
// finite magnitude and every NaN's above infinity's.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace keltor {

template <typename T>
using FloatBitsOf = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;

template <typename T>
using SignedFloatBitsOf = std::make_signed_t<FloatBitsOf<T>>;

template <typename T>
constexpr FloatBitsOf<T> bitsOf(T x) noexcept
{
    static_assert(std::numeric_limits<T>::is_iec559 && sizeof(T) == sizeof(FloatBitsOf<T>));
    return std::bit_cast<FloatBitsOf<T>>(x);
}

template <typename T>
inline constexpr FloatBitsOf<T> kSignBit = FloatBitsOf<T>(1) << (8 * sizeof(T) - 1);

template <typename T>
inline constexpr FloatBitsOf<T> kInfinityBits = bitsOf(std::numeric_limits<T>::infinity());

// a and b have the same bits: NaN payloads and the signs of zeros count.
template <typename T>
constexpr bool sameBits(T a, T b) noexcept
{
    return bitsOf(a) == bitsOf(b);
}

// The bits of |x|.
template <typename T>
constexpr FloatBitsOf<T> magnitudeBits(T x) noexcept
{
    return bitsOf(x) & ~kSignBit<T>;
}

// x > 0: a positive number, +infinity included; false for both zeros and every NaN.
// Subtracting 1 wraps +0 round to the largest value, above the range.
template <typename T>
constexpr bool isAboveZero(T x) noexcept
{
    return bitsOf(x) - 1 < kInfinityBits<T>;
}

// x >= 0: +0, -0 or a positive number.
template <typename T>
constexpr bool isAtLeastZero(T x) noexcept
{
    const FloatBitsOf<T> bits = bitsOf(x);
    return bits <= kInfinityBits<T> || bits == kSignBit<T>;
}

// !(|x| <= bound) for a bound that is a number >= 0: |x| above the bound, or x a NaN.
template <typename T>
constexpr bool magnitudeExceeds(T x, T bound) noexcept
{
    return magnitudeBits(x) > magnitudeBits(bound);
}

// x is an infinity or a NaN.
template <typename T>
constexpr bool isNotFinite(T x) noexcept
{
    return magnitudeBits(x) >= kInfinityBits<T>;
}

// The order key of x: a signed integer whose order is the order of the values, for every
// number and infinity, with -0 just below +0. Negative values have their magnitude bits
// flipped, so the key of -m is -1 - (bits of m). NaNs lie beyond the infinities, on the
// side of their sign.
template <typename T>
constexpr SignedFloatBitsOf<T> orderKey(T x) noexcept
{
    using Signed = SignedFloatBitsOf<T>;
    const auto bits = static_cast<Signed>(bitsOf(x));
    const auto flip = static_cast<FloatBitsOf<T>>(bits >> (8 * sizeof(T) - 1)) >> 1;
    return static_cast<Signed>(static_cast<FloatBitsOf<T>>(bits) ^ flip);
}

// A bound c (a number, not a NaN) made ready for comparisons on order keys: its key with
// a zero taken as +0 (for x > c and x <= c) and as -0 (for x >= c and x < c).
template <typename T>
struct KeyedBound {
    constexpr KeyedBound() noexcept = default;
    constexpr explicit KeyedBound(T c) noexcept
        : upper(static_cast<FloatBitsOf<T>>(orderKey(c == T(0) ? T(0) : c))),
          lower(static_cast<FloatBitsOf<T>>(orderKey(c == T(0) ? -T(0) : c)))
    {
    }

    FloatBitsOf<T> upper = 0;
    FloatBitsOf<T> lower = 0;
};

namespace detail {

template <typename T>
constexpr FloatBitsOf<T> unsignedKey(T x) noexcept
{
    return static_cast<FloatBitsOf<T>>(orderKey(x));
}

template <typename T>
inline constexpr FloatBitsOf<T> kTopKey = unsignedKey(std::numeric_limits<T>::infinity());

template <typename T>
inline constexpr FloatBitsOf<T> kBottomKey = unsignedKey(-std::numeric_limits<T>::infinity());

} // namespace detail

// Each comparison below asks for a key range, from -infinity's or up to +infinity's, so
// NaNs of either sign fall outside it. The range is tested as one unsigned comparison:
// shifted to start at 0, it is the only part of the key circle below its length.

// x > c.
template <typename T>
constexpr bool isAbove(T x, const KeyedBound<T>& c) noexcept
{
    return detail::unsignedKey(x) - c.upper - 1 < detail::kTopKey<T> - c.upper;
}

// x >= c.
template <typename T>
constexpr bool isAtLeast(T x, const KeyedBound<T>& c) noexcept
{
    return detail::unsignedKey(x) - c.lower <= detail::kTopKey<T> - c.lower;
}

// x < c.
template <typename T>
constexpr bool isBelow(T x, const KeyedBound<T>& c) noexcept
{
    return detail::unsignedKey(x) - detail::kBottomKey<T> < c.lower - detail::kBottomKey<T>;
}

// x <= c.
template <typename T>
constexpr bool isAtMost(T x, const KeyedBound<T>& c) noexcept
{
    return detail::unsignedKey(x) - detail::kBottomKey<T> <= c.upper - detail::kBottomKey<T>;
}

} // namespace keltor
