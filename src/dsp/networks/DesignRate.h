// Rate handling shared by the network designers.
#pragma once

#include <cmath>

namespace keltor {

inline constexpr double kPi = 3.14159265358979323846;

// The rate a design works at. A rate below 1 Hz (or not a number) is designed as
// 1 Hz, so that no design divides by zero or takes the tangent of a non-finite
// angle; every real rate of the main domain is far above it.
constexpr double designRate(double fs) noexcept
{
    return fs >= 1.0 ? fs : 1.0;
}

// Prewarp of a bilinear map: w = min(2*pi*fp, 0.96*pi*fs) (the bound keeps the
// warped frequency below the Nyquist frequency) and t = tan(w / (2*fs)), so that
// s -> (w/t)*(1 - 1/z)/(1 + 1/z) matches the analogue response at w.
struct Prewarp {
    double w;
    double t;
};

inline Prewarp prewarp(double fp, double fs) noexcept
{
    const double rate = designRate(fs);
    const double w = std::fmin(2.0 * kPi * fp, 0.96 * kPi * rate);
    return {w, std::tan(w / (2.0 * rate))};
}

} // namespace keltor
