// A saturating valve curve built from two or three quadratic pieces. It is the
// identity's tangent at 0 (value 0, slope 1), each piece joins the next with
// equal value and slope, and the last piece flattens out at its threshold,
// beyond which the curve holds its saturation level.
#pragma once

#include "dsp/core/FloatBits.h"

#include <array>
#include <cstddef>

namespace keltor {

// The figures a curve is made from, in double, as they are tabled.
template <std::size_t Regions>
struct QuadraticCurveConstants {
    double knee = 0.0;
    std::array<double, 2 * Regions> design{}; // region widths, shape values, slope at the knee
    std::array<double, Regions> thresholds{};
    std::array<double, Regions> vertices{};
    std::array<double, Regions> curvatures{};
    std::array<double, Regions> offsets{};
};

template <typename T, std::size_t Regions>
struct QuadraticCurve {
    static_assert(Regions == 2 || Regions == 3, "valve curves have two or three pieces");

    T knee = T(0);                          // below it the output-stage curve is the identity
    std::array<T, 2 * Regions> design{};    // kept with the curve; no step reads it
    std::array<T, Regions> thresholds{};    // increasing region ends
    std::array<T, Regions> vertices{};      // vertex of each region's parabola
    std::array<T, Regions> curvatures{};
    std::array<T, Regions> offsets{};       // value at each vertex; the last is the saturation level
    std::array<KeyedBound<T>, Regions> negatedThresholdBounds{}; // -thresholds, for evaluateNegated
    std::array<FloatBitsOf<T>, Regions> thresholdBits{}; // the thresholds' bits (filled with them)

    T saturation() const noexcept { return offsets[Regions - 1]; }

    // Q(v). An input on a threshold belongs to the lower region; everything at or
    // beyond the last threshold gives the saturation level. A NaN input also gives
    // the saturation level, so a stage fed NaN still produces a finite value.
    // Each region has its own return, so no region index is formed.
    T evaluate(T v) const noexcept
    {
        if (!(v < thresholds[Regions - 1])) {
            return offsets[Regions - 1];
        }
        if (!(v > thresholds[0])) {
            return piece<0>(v - vertices[0]);
        }
        if constexpr (Regions == 3) {
            if (!(v > thresholds[1])) {
                return piece<1>(v - vertices[1]);
            }
        }
        return piece<Regions - 1>(v - vertices[Regions - 1]);
    }

    // Q(-s), the same value bit for bit as evaluate(-s) without forming -s: -s < t
    // holds exactly when s > -t, and -s - vertex is -(s + vertex), whose square
    // (times the curvature) is the same. The region tests are made on s's bits
    // against the negated thresholds (FloatBits.h).
    T evaluateNegated(T s) const noexcept
    {
        if (!isAbove(s, negatedThresholdBounds[Regions - 1])) {
            return offsets[Regions - 1];
        }
        if (!isBelow(s, negatedThresholdBounds[0])) {
            return piece<0>(s + vertices[0]);
        }
        if constexpr (Regions == 3) {
            if (!isBelow(s, negatedThresholdBounds[1])) {
                return piece<1>(s + vertices[1]);
            }
        }
        return piece<Regions - 1>(s + vertices[Regions - 1]);
    }

    // Q(-s) for s > 0: -s lies in the first region, which holds every input up to
    // its threshold, a positive one (the curve is the identity's tangent at 0), so
    // no threshold is read.
    T evaluateNegatedPositive(T s) const noexcept { return piece<0>(s + vertices[0]); }

    // The region tests below are made on the input's bits (FloatBits.h), for thresholds
    // that are numbers >= +0, as the valve curves' are.

    // Q(v) for v > 0 (a positive number or +infinity), the value of evaluate(v): positive
    // values order as their bits do.
    T evaluateAboveZero(T v) const noexcept
    {
        const FloatBitsOf<T> bits = bitsOf(v);
        if (bits >= thresholdBits[Regions - 1]) {
            return offsets[Regions - 1];
        }
        if (bits <= thresholdBits[0]) {
            return piece<0>(v - vertices[0]);
        }
        if constexpr (Regions == 3) {
            if (bits <= thresholdBits[1]) {
                return piece<1>(v - vertices[1]);
            }
        }
        return piece<Regions - 1>(v - vertices[Regions - 1]);
    }

    // Q(-s) for s not above zero (a zero, a negative number, -infinity or a NaN), the value
    // of evaluateNegated(s): for such s, s > -t holds exactly when |s| < t, and a NaN's
    // magnitude bits lie above every threshold's, so it gives the saturation level.
    T evaluateNegatedNotAboveZero(T s) const noexcept
    {
        const FloatBitsOf<T> magnitude = magnitudeBits(s);
        if (magnitude >= thresholdBits[Regions - 1]) {
            return offsets[Regions - 1];
        }
        if (magnitude <= thresholdBits[0]) {
            return piece<0>(s + vertices[0]);
        }
        if constexpr (Regions == 3) {
            if (magnitude <= thresholdBits[1]) {
                return piece<1>(s + vertices[1]);
            }
        }
        return piece<Regions - 1>(s + vertices[Regions - 1]);
    }

private:
    // Region I's parabola at distance d from its vertex (d or -d give the same value).
    template <std::size_t I>
    T piece(T d) const noexcept
    {
        return curvatures[I] * d * d + offsets[I];
    }
};

// Converts tabled figures to T (each rounded once to the precision of T).
template <typename T, std::size_t Regions>
constexpr QuadraticCurve<T, Regions> makeQuadraticCurve(const QuadraticCurveConstants<Regions>& c) noexcept
{
    QuadraticCurve<T, Regions> curve{};
    curve.knee = static_cast<T>(c.knee);
    for (std::size_t i = 0; i < 2 * Regions; ++i) {
        curve.design[i] = static_cast<T>(c.design[i]);
    }
    for (std::size_t i = 0; i < Regions; ++i) {
        curve.thresholds[i] = static_cast<T>(c.thresholds[i]);
        curve.vertices[i] = static_cast<T>(c.vertices[i]);
        curve.curvatures[i] = static_cast<T>(c.curvatures[i]);
        curve.offsets[i] = static_cast<T>(c.offsets[i]);
        curve.negatedThresholdBounds[i] = KeyedBound<T>(-curve.thresholds[i]);
        curve.thresholdBits[i] = bitsOf(curve.thresholds[i]);
    }
    return curve;
}

} // namespace keltor
