// Bilinear designs of the first- and second-order sections used by the noise gate and the
// stereo spread. Pure functions of a corner frequency and a rate, computed in double; the
// caller rounds the coefficients to its sample type.
//
// Every design prewarps the corner to w = min(2π·f/fs, 0.96·π) with c = cos w, s = sin w
// (the bilinear transform with K = tan(w/2) = s/(1 + c)). A rate of 0 or below designs at
// the 0.96·π limit, so no coefficient is ever infinite or not a number.
#pragma once

#include "dsp/core/BiquadSection.h"
#include "dsp/core/FirstOrderSection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace keltor::stagefilters {

inline constexpr double kHighestAngle = 0.96 * std::numbers::pi;

struct Angle {
    double c;
    double s;
};

inline Angle prewarp(double hz, double fs) noexcept
{
    const double w = fs > 0.0 ? std::min(2.0 * std::numbers::pi * hz / fs, kHighestAngle) : kHighestAngle;
    return {std::cos(w), std::sin(w)};
}

struct FirstOrder {
    double b0;
    double b1;
    double a1;
};

// H(z) = (b0 + b1·z⁻¹)/(1 + a1·z⁻¹).
inline FirstOrder firstOrderLowPass(double hz, double fs) noexcept
{
    const auto [c, s] = prewarp(hz, fs);
    const double d = 1.0 + c + s;
    return {s / d, s / d, (s - 1.0 - c) / d};
}

inline FirstOrder firstOrderHighPass(double hz, double fs) noexcept
{
    const auto [c, s] = prewarp(hz, fs);
    const double d = 1.0 + c + s;
    return {(1.0 + c) / d, -(1.0 + c) / d, (s - 1.0 - c) / d};
}

// (p − z⁻¹)/(1 − p·z⁻¹): unit magnitude, phase −90° at the corner.
inline FirstOrder firstOrderAllPass(double hz, double fs) noexcept
{
    const auto [c, s] = prewarp(hz, fs);
    const double p = (1.0 + c - s) / (1.0 + c + s);
    return {p, -1.0, -p};
}

struct SecondOrder {
    double b0;
    double b1;
    double b2;
    double a1;
    double a2;
};

// inverseQ = 1/Q; (b0 + b1·z⁻¹ + b2·z⁻²)/(1 + a1·z⁻¹ + a2·z⁻²).
inline SecondOrder secondOrderLowPass(double hz, double inverseQ, double fs) noexcept
{
    const auto [c, s] = prewarp(hz, fs);
    const double d = 2.0 + inverseQ * s;
    const double b0 = (1.0 - c) / d;
    return {b0, 2.0 * b0, b0, -4.0 * c / d, (2.0 - inverseQ * s) / d};
}

inline SecondOrder secondOrderHighPass(double hz, double inverseQ, double fs) noexcept
{
    const auto [c, s] = prewarp(hz, fs);
    const double d = 2.0 + inverseQ * s;
    const double b0 = (1.0 + c) / d;
    return {b0, -2.0 * b0, b0, -4.0 * c / d, (2.0 - inverseQ * s) / d};
}

// Coefficients into a section; its state is left as it is.
template <typename T>
void assign(FirstOrderSection<T>& section, const FirstOrder& design) noexcept
{
    section.b0 = static_cast<T>(design.b0);
    section.b1 = static_cast<T>(design.b1);
    section.a1 = static_cast<T>(design.a1);
}

template <typename T>
void assign(BiquadSection<T>& section, const SecondOrder& design) noexcept
{
    section.b0 = static_cast<T>(design.b0);
    section.b1 = static_cast<T>(design.b1);
    section.b2 = static_cast<T>(design.b2);
    section.a1 = static_cast<T>(design.a1);
    section.a2 = static_cast<T>(design.a2);
}

} // namespace keltor::stagefilters
