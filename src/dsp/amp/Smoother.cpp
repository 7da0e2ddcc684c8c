#include "dsp/amp/Smoother.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace keltor {

double onePoleCoefficient(double frequency, double rate) noexcept
{
    const double w = rate > 0.0 ? std::min(2.0 * std::numbers::pi * frequency / rate, std::numbers::pi) : std::numbers::pi;
    // With b = 2 - cos w = 1 + d, d = 2 sin^2(w/2): c = 1 + sqrt(b^2 - 1) - b = sqrt(d (2 + d)) - d,
    // the same value without the cancellation that costs digits at low corners.
    const double half = std::sin(0.5 * w);
    const double d = 2.0 * half * half;
    return std::sqrt(d * (2.0 + d)) - d;
}

} // namespace keltor
