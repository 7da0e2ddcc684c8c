// The damped bilinear transform of an analogue transfer function, written as the
// integrator gains and output taps of an IntegratorNetwork.
//
// s is replaced by K*(1 - 1/z) / ((1 + r) + (1 - r)/z), K = w / tan(w / (2*fs)),
// w = min(2*pi*fp, 0.96*pi*fs): the bilinear transform prewarped at fp, with a small
// damping r that keeps the Nyquist response finite (r = 0 is the plain transform).
// In q = z - 1 this is s = K*q / (2 + (1 + r)*q). Multiplying H(s) = B(s)/A(s) of
// order n through by (2 + (1 + r)*q)^n gives polynomials in q; the denominator is
// made monic, q^n + d(n-1)*q^(n-1) + ... + d0.
//
// An integrator network with gains c0..c(n-1) (P(k) = c0*c1*...*c(k)) realises the
// denominator q^n - P0*q^(n-1) - sum(k = 1..n-1) P(k)*(q^(n-k) + q^(n-1-k)), and an
// output with tap tu on u and t(k) on the updated state s(k) the numerator
// tu*q^n + sum(k) t(k)*P(k)*(q^(n-k) + q^(n-1-k)). Matching coefficients from the
// constant term upward gives P(n-1) = -d0, P(j) = -d(n-1-j) - P(j+1), then
// t(n-1) = v0/P(n-1), t(j) = (v(n-1-j) - t(j+1)*P(j+1))/P(j), tu = v(n) - t0*P0.
#pragma once

#include "dsp/core/Polynomial.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace keltor {

// Gains c0..c(n-1) and, for each output, its taps over (u, s0, ..., s(n-1)).
// `valid` is false when the rate is not positive or a value came out non-finite;
// a designer then leaves its bank as it is.
template <std::size_t Order, std::size_t Outputs>
struct IntegratorNetworkDesign {
    bool valid = false;
    std::array<double, Order> gains{};
    std::array<std::array<double, Order + 1>, Outputs> taps{};
};

// The damping r of the loop and the speaker load, and of the plain transform.
inline constexpr double kLoopBilinearDamping = 0.001;
inline constexpr double kPlainBilinearDamping = 0.0;

// K = w / tan(w / (2*fs)) for the prewarp frequency fp (Hz) at the rate fs (Hz);
// 0 when fs is not a positive finite rate.
double bilinearScale(double prewarpHz, double fs) noexcept;

namespace detail {

// Sum over j of p[j] * K^j * q^j * (2 + (1 + r)*q)^(Order - j), ascending in q.
template <std::size_t Order>
std::array<double, Order + 1> bilinearExpansion(const Polynomial<Order>& p, double scale, double damping) noexcept
{
    std::array<std::array<double, Order + 1>, Order + 1> powers{}; // (2 + (1 + r)*q)^m
    powers[0][0] = 1.0;
    for (std::size_t m = 1; m <= Order; ++m) {
        for (std::size_t k = 0; k <= m; ++k) {
            const double kept = k < m ? 2.0 * powers[m - 1][k] : 0.0;
            const double raised = k > 0 ? (1.0 + damping) * powers[m - 1][k - 1] : 0.0;
            powers[m][k] = kept + raised;
        }
    }
    std::array<double, Order + 1> expansion{};
    for (std::size_t j = 0; j <= Order; ++j) {
        const double weight = p.c[j] * std::pow(scale, static_cast<double>(j));
        for (std::size_t k = 0; k + j <= Order; ++k) {
            expansion[k + j] += weight * powers[Order - j][k];
        }
    }
    return expansion;
}

template <std::size_t N>
bool bilinearLanesFinite(const std::array<double, N>& values) noexcept
{
    for (const double v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

} // namespace detail

template <std::size_t Order, std::size_t Outputs>
IntegratorNetworkDesign<Order, Outputs> dampedBilinearNetwork(const Polynomial<Order>& denominator,
                                                              const std::array<Polynomial<Order>, Outputs>& numerators,
                                                              double prewarpHz, double fs, double damping) noexcept
{
    static_assert(Order >= 1, "a network has at least one state");
    IntegratorNetworkDesign<Order, Outputs> design{};
    const double scale = bilinearScale(prewarpHz, fs);
    if (!(scale > 0.0)) {
        return design;
    }
    const auto aq = detail::bilinearExpansion<Order>(denominator, scale, damping);
    const double lead = aq[Order];
    std::array<double, Order> products{}; // P(0) .. P(n-1)
    products[Order - 1] = -aq[0] / lead;
    for (std::size_t j = Order - 1; j-- > 0;) {
        products[j] = -aq[Order - 1 - j] / lead - products[j + 1];
    }
    design.gains[0] = products[0];
    for (std::size_t k = 1; k < Order; ++k) {
        design.gains[k] = products[k] / products[k - 1];
    }
    bool finite = detail::bilinearLanesFinite(design.gains);
    for (std::size_t o = 0; o < Outputs; ++o) {
        auto nu = detail::bilinearExpansion<Order>(numerators[o], scale, damping);
        for (double& v : nu) {
            v /= lead;
        }
        std::array<double, Order> t{};
        t[Order - 1] = nu[0] / products[Order - 1];
        for (std::size_t j = Order - 1; j-- > 0;) {
            t[j] = (nu[Order - 1 - j] - t[j + 1] * products[j + 1]) / products[j];
        }
        auto& taps = design.taps[o];
        taps[0] = nu[Order] - t[0] * products[0];
        for (std::size_t k = 0; k < Order; ++k) {
            taps[k + 1] = t[k];
        }
        finite = finite && detail::bilinearLanesFinite(taps);
    }
    design.valid = finite;
    return design;
}

} // namespace keltor
