// Reference responses for the designed lanes, computed straight from the network's
// per-sample step rather than from the design's formulas.
//
// In the z domain (S_k the updated state, 1/z one sample of delay) the step reads
//   S_k = S_k/z + c_k*S_(k-1)/z (k >= 1),  U = X + S_0/z + S_1 + ... + S_(n-1),
//   S_0 = S_0/z + c_0*U,  Y = t_u*U + sum t_k*S_k,
// a linear system solved here for X = 1 by Gaussian elimination.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

namespace keltor::test {

using Complex = std::complex<double>;

// Response at z of the network with `order` gains lanes[0..order-1] and the taps
// lanes[firstTap .. firstTap+tapCount-1] over (u, s0, s1, ...).
inline Complex integratorNetworkResponse(const std::vector<double>& lanes, std::size_t order, std::size_t firstTap,
                                         std::size_t tapCount, Complex z)
{
    const std::size_t size = order + 1; // unknowns U, S0 .. S(n-1)
    std::vector<std::vector<Complex>> m(size, std::vector<Complex>(size + 1, Complex(0.0)));
    const Complex delay = 1.0 / z;
    // Row 0: U - S0/z - S1 - ... - S(n-1) = 1.
    m[0][0] = 1.0;
    m[0][1] = -delay;
    for (std::size_t k = 1; k < order; ++k) {
        m[0][1 + k] = -1.0;
    }
    m[0][size] = 1.0;
    // Row 1: S0*(1 - 1/z) - c0*U = 0.
    m[1][1] = 1.0 - delay;
    m[1][0] = -lanes[0];
    // Rows k+1: S_k*(1 - 1/z) - c_k*S_(k-1)/z = 0.
    for (std::size_t k = 1; k < order; ++k) {
        m[k + 1][k + 1] = 1.0 - delay;
        m[k + 1][k] = -lanes[k] * delay;
    }
    for (std::size_t col = 0; col < size; ++col) {
        std::size_t pivot = col;
        for (std::size_t row = col + 1; row < size; ++row) {
            if (std::abs(m[row][col]) > std::abs(m[pivot][col])) {
                pivot = row;
            }
        }
        std::swap(m[col], m[pivot]);
        for (std::size_t row = 0; row < size; ++row) {
            if (row == col) {
                continue;
            }
            const Complex factor = m[row][col] / m[col][col];
            for (std::size_t k = col; k <= size; ++k) {
                m[row][k] -= factor * m[col][k];
            }
        }
    }
    Complex y(0.0);
    for (std::size_t j = 0; j < tapCount; ++j) {
        y += lanes[firstTap + j] * (m[j][size] / m[j][j]);
    }
    return y;
}

// K of the prewarped map s = K*(1 - 1/z)/((1 + r) + (1 - r)/z), prewarp min(2*pi*fp, 0.96*pi*fs).
inline double prewarpScale(double prewarpHz, double fs)
{
    const double w = std::min(2.0 * std::numbers::pi * prewarpHz, 0.96 * std::numbers::pi * fs);
    return w / std::tan(w / (2.0 * fs));
}

// The z that the map sends the analogue point s to: z = (K + (1 - r)*s)/(K - (1 + r)*s).
// For r = 0 and s = j*2*pi*f this lies on the unit circle at the bilinear-warped
// frequency 2*atan(2*pi*f/K)*fs/(2*pi).
inline Complex mappedZ(Complex s, double prewarpHz, double fs, double damping)
{
    const double k = prewarpScale(prewarpHz, fs);
    return (k + (1.0 - damping) * s) / (k - (1.0 + damping) * s);
}

// The analogue response at f (Hz) implied by the lanes: the network's response at mappedZ.
inline Complex impliedAnalogueResponse(const std::vector<double>& lanes, std::size_t order, std::size_t firstTap,
                                       std::size_t tapCount, double prewarpHz, double fs, double damping, double f)
{
    const Complex s(0.0, 2.0 * std::numbers::pi * f);
    return integratorNetworkResponse(lanes, order, firstTap, tapCount, mappedZ(s, prewarpHz, fs, damping));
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
