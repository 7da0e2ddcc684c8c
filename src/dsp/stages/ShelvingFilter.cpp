/*
 * Designs the Low and High shelving sections' four lane targets in double precision. Each public
 * designer checks its arguments, then calls designCore for the shared corner, prewarped Q and
 * state-variable gains g and k. It then forms the two output weights for its shape. At 0 dB (A =
 * 1) both weights come out zero, so either section passes its input unchanged.
 */
#include "dsp/stages/ShelvingFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace keltor {

namespace {

struct ShelfCore {
    double a;       // linear gain
    double sine;    // sin w
    double cosine;  // cos w
    double qWarped; // Q times the prewarp ratio
    double d;       // 2 + s/Q'
    double g;
    double k;
};

bool validArguments(double f0, double q, double gainDb, double fs) noexcept
{
    return std::isfinite(f0) && std::isfinite(q) && std::isfinite(gainDb) && std::isfinite(fs) && fs > 0.0 && f0 > 0.0
        && q > 0.0;
}

// Common part: the corner fc = f0 / A^(1/4) (Low) or f0 * A^(1/4) (High), held below
// 0.96 pi of the rate, and the prewarped state-variable gains.
ShelfCore designCore(double f0, double q, double gainDb, double fs, bool low) noexcept
{
    constexpr double pi = std::numbers::pi;
    ShelfCore core{};
    // Example: +12 dB gives A = 10^0.6 ≈ 3.98 and A^(1/4) ≈ 1.41, so a Low shelf at f0 = 1 kHz has
    // its corner at about 707 Hz.
    core.a = std::pow(10.0, 0.05 * gainDb);
    const double quarter = std::pow(core.a, 0.25);
    const double fc = low ? f0 / quarter : f0 * quarter;
    const double analogCorner = std::min(2.0 * pi * fc, 0.96 * pi * fs);
    // Both caps keep w at most 0.96π, so 1 + cos w stays above zero and the tangent of the half
    // angle stays finite. The divisions by them below therefore stay finite too.
    const double w = std::min(analogCorner / fs, 0.96 * pi);
    const double halfAngle = 0.5 * analogCorner / fs;
    core.qWarped = q * (halfAngle / std::tan(halfAngle));
    core.sine = std::sin(w);
    core.cosine = std::cos(w);
    core.d = 2.0 + core.sine / core.qWarped;
    const double v = std::sqrt((1.0 + core.cosine) / core.d);
    core.g = 2.0 * core.sine * v / (1.0 + core.cosine);
    core.k = v / core.qWarped;
    return core;
}

} // namespace

bool designLowShelf(double f0, double q, double gainDb, double fs, std::array<double, 4>& lanes) noexcept
{
    if (!validArguments(f0, q, gainDb, fs)) {
        return false;
    }
    const ShelfCore c = designCore(f0, q, gainDb, fs, true);
    const double rootA = std::sqrt(c.a);
    lanes = {c.g, c.k, 0.5 * (c.a - 1.0), 0.5 * ((rootA - 1.0) * c.k + 0.5 * (c.a - 1.0) * c.g)};
    return true;
}

bool designHighShelf(double f0, double q, double gainDb, double fs, std::array<double, 4>& lanes) noexcept
{
    if (!validArguments(f0, q, gainDb, fs)) {
        return false;
    }
    const ShelfCore c = designCore(f0, q, gainDb, fs, false);
    const double rootA = std::sqrt(c.a);
    lanes = {c.g, c.k, ((c.a - 1.0) * (1.0 + c.cosine) - (rootA - 1.0) * c.sine / c.qWarped) / c.d, c.k * (rootA - 1.0)};
    return true;
}

} // namespace keltor
