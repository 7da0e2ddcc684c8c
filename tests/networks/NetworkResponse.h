// Test support: the frequency responses that designed lanes imply, and the
// analogue responses they are compared with.
#pragma once

#include "dsp/networks/TransferFunction.h"

#include <complex>
#include <cstddef>
#include <vector>

namespace keltor::test {

using Complex = std::complex<double>;

// z-domain response of an integrator network (the form the amplifier runs): gains
// g0..g(n-1); taps over u, s0, s1, ... (at most n + 1). Per sample
//   s(k) += g(k)*s(k-1) (k = n-1..1, previous values), u = x + s0 + s1 + ... + s(n-1),
//   s0 += g0*u, y = tap0*u + tap1*s0 + tap2*s1 + ... with the updated states.
// Evaluated through v = z - 1 so that z = 1 (DC) is handled exactly.
Complex integratorResponse(const std::vector<double>& gains, const std::vector<double>& taps, Complex z);

// The same network run sample by sample from zero states (the obviously correct form).
std::vector<double> integratorImpulseResponse(const std::vector<double>& gains, const std::vector<double>& taps,
                                              std::size_t length);

// The z at which the bilinear map s -> K*(1 - 1/z)/((1 + r) + (1 - r)/z), K = w/t,
// yields the analogue frequency s (for r = 0 the plain bilinear transform).
Complex zForS(Complex s, double w, double t, double r);

// H(s) of a transfer function given in ascending powers.
template <std::size_t Order>
Complex analogueResponse(const TransferFunction<double, Order>& h, Complex s)
{
    Complex numerator = 0.0;
    Complex denominator = 0.0;
    for (std::size_t k = Order + 1; k-- > 0;) {
        numerator = numerator * s + h.b[k];
        denominator = denominator * s + h.a[k];
    }
    return numerator / denominator;
}

inline Complex jOmega(double hertz)
{
    return {0.0, 2.0 * 3.14159265358979323846 * hertz};
}

// The first n lanes as gains and the rest as taps.
template <typename T, std::size_t N>
void splitLanes(const std::array<T, N>& lanes, std::size_t order, std::vector<double>& gains, std::vector<double>& taps)
{
    gains.assign(lanes.begin(), lanes.begin() + static_cast<std::ptrdiff_t>(order));
    taps.assign(lanes.begin() + static_cast<std::ptrdiff_t>(order), lanes.end());
}

} // namespace keltor::test
