// A saturating valve curve built from two or three quadratic pieces. It is the
// identity's tangent at 0 (value 0, slope 1), each piece joins the next with
// equal value and slope, and the last piece flattens out at its threshold,
// beyond which the curve holds its saturation level.
#pragma once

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
    std::array<T, Regions> negatedThresholds{}; // -thresholds, for evaluateNegated (filled with them)
    T negatedKnee = T(0);                   // -knee, for the output stage's negative side (filled with it)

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
    // (times the curvature) is the same.
    T evaluateNegated(T s) const noexcept
    {
        if (!(s > negatedThresholds[Regions - 1])) {
            return offsets[Regions - 1];
        }
        if (!(s < negatedThresholds[0])) {
            return piece<0>(s + vertices[0]);
        }
        if constexpr (Regions == 3) {
            if (!(s < negatedThresholds[1])) {
                return piece<1>(s + vertices[1]);
            }
        }
        return piece<Regions - 1>(s + vertices[Regions - 1]);
    }

    // Q(-s) for s > 0: -s lies in the first region, which holds every input up to
    // its threshold, a positive one (the curve is the identity's tangent at 0), so
    // no threshold is read.
    T evaluateNegatedPositive(T s) const noexcept { return piece<0>(s + vertices[0]); }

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
    curve.negatedKnee = -curve.knee;
    for (std::size_t i = 0; i < 2 * Regions; ++i) {
        curve.design[i] = static_cast<T>(c.design[i]);
    }
    for (std::size_t i = 0; i < Regions; ++i) {
        curve.thresholds[i] = static_cast<T>(c.thresholds[i]);
        curve.vertices[i] = static_cast<T>(c.vertices[i]);
        curve.curvatures[i] = static_cast<T>(c.curvatures[i]);
        curve.offsets[i] = static_cast<T>(c.offsets[i]);
        curve.negatedThresholds[i] = -curve.thresholds[i];
    }
    return curve;
}

} // namespace keltor
