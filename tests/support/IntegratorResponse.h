// Reference responses of integrator networks (the form the amplifier runs), computed
// straight from the network's per-sample step rather than from a design's formulas,
// and the bilinear map that links them to analogue frequencies.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace keltor::test {

using Complex = std::complex<double>;

// z-domain response of an integrator network: gains g0..g(n-1); taps over u, s0,
// s1, ... (at most n + 1). Per sample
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

inline Complex jOmega(double hertz)
{
    return {0.0, 2.0 * 3.14159265358979323846 * hertz};
}

} // namespace keltor::test
