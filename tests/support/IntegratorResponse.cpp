/*
 * Computes the integrator network's response in two independent ways so tests can compare them: a
 * closed form evaluated at a complex z, and a sample-by-sample run of the same step from zero
 * states. Both read gains and taps in the same order. zForS supplies the z that corresponds to a
 * given analogue frequency. The closed form multiplies numerator and denominator by u^n, with u =
 * z - 1, so every power of v = 1/u becomes a non-negative power of u and z = 1 gives no division
 * by zero until the final quotient.
 */
#include "IntegratorResponse.h"

namespace keltor::test {

// With v = 1/(z - 1) the network's denominator and numerator are
//   D = 1 - G0*v - sum_{k>=1} G(k)*(v^(k+1) + v^k),   N = tap0 + sum_k tap(k+1)*G(k)*(v^(k+1) + v^k),
// G(k) = g0*...*g(k). Multiplying both by (z - 1)^n keeps them finite at z = 1.
Complex integratorResponse(const std::vector<double>& gains, const std::vector<double>& taps, Complex z)
{
    // Expects at least one gain, because products[0] and powers[n - 1] are read unconditionally.
    const std::size_t n = gains.size();
    const Complex u = z - 1.0;
    // powers[k] = u^k. At DC, z = 1 gives u = 0, so powers is 1, 0, 0, ... and only the
    // lowest-order terms survive.
    std::vector<Complex> powers(n + 1);
    powers[0] = 1.0;
    for (std::size_t k = 1; k <= n; ++k) {
        powers[k] = powers[k - 1] * u;
    }
    // products[k] is the running product G(k) = g0*...*gk. For gains {2, 3} it is {2, 6}.
    std::vector<double> products(n);
    double product = 1.0;
    for (std::size_t k = 0; k < n; ++k) {
        product *= gains[k];
        products[k] = product;
    }
    // v^m * u^n = u^(n - m)
    Complex denominator = powers[n] - products[0] * powers[n - 1];
    for (std::size_t k = 1; k < n; ++k) {
        denominator -= products[k] * (powers[n - k - 1] + powers[n - k]);
    }
    Complex numerator = taps.empty() ? 0.0 : taps[0] * powers[n];
    for (std::size_t j = 1; j < taps.size(); ++j) {
        const std::size_t k = j - 1; // tap over s(k)
        numerator += taps[j] * products[k] * (powers[n - k - 1] + powers[n - k]);
    }
    return numerator / denominator;
}

std::vector<double> integratorImpulseResponse(const std::vector<double>& gains, const std::vector<double>& taps,
                                              std::size_t length)
{
    const std::size_t n = gains.size();
    std::vector<double> s(n, 0.0);
    std::vector<double> y(length, 0.0);
    for (std::size_t i = 0; i < length; ++i) {
        const double x = i == 0 ? 1.0 : 0.0;
        // Counting down updates each s(k) from s(k-1)'s value of the previous sample, before that
        // state changes. Counting up would chain every update within one sample.
        for (std::size_t k = n - 1; k >= 1; --k) {
            s[k] += gains[k] * s[k - 1];
        }
        // u sums the input and all states after the cascade update, but before s0 takes its own
        // update.
        double u = x;
        for (double state : s) {
            u += state;
        }
        s[0] += gains[0] * u;
        double out = taps.empty() ? 0.0 : taps[0] * u;
        for (std::size_t j = 1; j < taps.size(); ++j) {
            out += taps[j] * s[j - 1];
        }
        y[i] = out;
    }
    return y;
}

Complex zForS(Complex s, double w, double t, double r)
{
    const double k = w / t;
    const Complex inverseZ = (k - (1.0 + r) * s) / (k + (1.0 - r) * s);
    // Solving s*((1 + r) + (1 - r)/z) = K*(1 - 1/z) for 1/z gives the line above. For example, s =
    // 0 gives 1/z = 1, so DC maps to z = 1.
    return 1.0 / inverseZ;
}

} // namespace keltor::test
