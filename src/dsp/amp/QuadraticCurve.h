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

    T saturation() const noexcept { return offsets[Regions - 1]; }

    // Q(v). An input on a threshold belongs to the lower region; everything at or
    // beyond the last threshold gives the saturation level. A NaN input also gives
    // the saturation level, so a stage fed NaN still produces a finite value.
    T evaluate(T v) const noexcept
    {
        if (!(v < thresholds[Regions - 1])) {
            return offsets[Regions - 1];
        }
        std::size_t i = 0;
        while (i + 1 < Regions && v > thresholds[i]) {
            ++i;
        }
        const T d = v - vertices[i];
        return curvatures[i] * d * d + offsets[i];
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
    }
    return curve;
}

} // namespace keltor
