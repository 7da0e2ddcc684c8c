// Reference responses for the designed lanes of the power-stage networks: the
// integrator network's own response, read through the prewarped damped bilinear map.
#pragma once

#include "IntegratorResponse.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace keltor::test {

// Response at z of the network with `order` gains lanes[0..order-1] and the taps
// lanes[firstTap .. firstTap+tapCount-1] over (u, s0, s1, ...).
inline Complex integratorNetworkResponse(const std::vector<double>& lanes, std::size_t order, std::size_t firstTap,
                                         std::size_t tapCount, Complex z)
{
    const auto tapsBegin = lanes.begin() + static_cast<std::ptrdiff_t>(firstTap);
    const std::vector<double> gains(lanes.begin(), lanes.begin() + static_cast<std::ptrdiff_t>(order));
    const std::vector<double> taps(tapsBegin, tapsBegin + static_cast<std::ptrdiff_t>(tapCount));
    return integratorResponse(gains, taps, z);
}

// The analogue response at f (Hz) implied by the lanes under the map
// s = K*(1 - 1/z)/((1 + r) + (1 - r)/z), K = w/tan(w/(2*fs)), w = min(2*pi*fp, 0.96*pi*fs).
inline Complex impliedAnalogueResponse(const std::vector<double>& lanes, std::size_t order, std::size_t firstTap,
                                       std::size_t tapCount, double prewarpHz, double fs, double damping, double f)
{
    const double w = std::min(2.0 * std::numbers::pi * prewarpHz, 0.96 * std::numbers::pi * fs);
    const double t = std::tan(w / (2.0 * fs));
    return integratorNetworkResponse(lanes, order, firstTap, tapCount, zForS(jOmega(f), w, t, damping));
}

// Ascending coefficients evaluated at s.
inline Complex polynomialAt(const std::vector<double>& coefficients, Complex s)
{
    Complex value(0.0);
    for (std::size_t k = coefficients.size(); k-- > 0;) {
        value = value * s + coefficients[k];
    }
    return value;
}

template <typename Array>
std::vector<double> asDoubles(const Array& lanes)
{
    std::vector<double> out;
    for (const auto v : lanes) {
        out.push_back(static_cast<double>(v));
    }
    return out;
}

} // namespace keltor::test
