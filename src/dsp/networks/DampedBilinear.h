// The damped bilinear transform of a transfer function, written as the gains and
// taps of an integrator network.
//
// s is replaced by (w/t)*(1 - 1/z) / ((1 + r) + (1 - r)/z): the bilinear transform
// prewarped at w (see prewarp), with a small damping r that keeps the response at
// the Nyquist frequency finite. With q = (1/z) / (1 - 1/z), 1/s = alpha + beta*q,
// alpha = (1 + r)*t/w and beta = 2*t/w.
//
// The network of order n (states s0..s(n-1), feedback sum u) realises
//   D(q) = 1 - (G0 + G1)*q - (G1 + G2)*q^2 - ... - (G(n-2) + G(n-1))*q^(n-1) - G(n-1)*q^n
//   N(q) = (t0 + t1*G0) + (t1*G0 + t2*G1)*q + ... + t(n-1)*G(n-2)*q^(n-1)
// with G(k) = g0*g1*...*g(k), t0 the tap over u and t(k) the tap over s(k-1); the last
// state is not tapped, so H(z = 1) = 0: only numerators without a constant term are
// realised (b0 is not read).
// Lanes: g0..g(n-1), then tapScale*t0 .. tapScale*t(n-1).
#pragma once

#include "dsp/networks/DesignRate.h"
#include "dsp/networks/TransferFunction.h"

#include <array>
#include <cstddef>

namespace keltor {

// The denominator half: the gains, the products G(k) and the map's constants,
// which the numerator half reuses.
template <std::size_t Order>
struct DampedBilinearTerms {
    std::array<double, Order> gains{};
    std::array<double, Order> products{}; // G(k) = g0*...*g(k)
    double alpha = 0.0;
    double beta = 0.0;
    double d0 = 0.0; // the constant term of D(q) before normalisation
};

namespace detail {

// Coefficients of (alpha + beta*q)^m for m = 0..Order, in ascending powers of q.
template <std::size_t Order>
constexpr std::array<std::array<double, Order + 1>, Order + 1> bilinearPowers(double alpha, double beta) noexcept
{
    std::array<std::array<double, Order + 1>, Order + 1> powers{};
    powers[0][0] = 1.0;
    for (std::size_t m = 1; m <= Order; ++m) {
        for (std::size_t j = 0; j <= m; ++j) {
            const double kept = j < m ? alpha * powers[m - 1][j] : 0.0;
            const double raised = j > 0 ? beta * powers[m - 1][j - 1] : 0.0;
            powers[m][j] = kept + raised;
        }
    }
    return powers;
}

} // namespace detail

template <std::size_t Order>
DampedBilinearTerms<Order> dampedBilinearTerms(const std::array<double, Order + 1>& a, double fs, double fp,
                                               double r) noexcept
{
    static_assert(Order >= 2, "a network of order 2 or more");
    const Prewarp warp = prewarp(fp, fs);
    DampedBilinearTerms<Order> terms{};
    terms.alpha = (1.0 + r) * warp.t / warp.w;
    terms.beta = 2.0 * warp.t / warp.w;
    const auto powers = detail::bilinearPowers<Order>(terms.alpha, terms.beta);
    std::array<double, Order + 1> d{};
    for (std::size_t k = 0; k <= Order; ++k) {
        for (std::size_t j = 0; j <= Order - k; ++j) {
            d[j] += a[k] * powers[Order - k][j];
        }
    }
    terms.d0 = d[0];
    auto& g = terms.products;
    g[Order - 1] = -d[Order] / d[0];
    for (std::size_t k = Order - 1; k-- > 0;) {
        g[k] = -d[k + 1] / d[0] - g[k + 1];
    }
    terms.gains[0] = g[0];
    for (std::size_t k = 1; k < Order; ++k) {
        terms.gains[k] = g[k] / g[k - 1];
    }
    return terms;
}

template <std::size_t Order>
std::array<double, 2 * Order> dampedBilinear(const TransferFunction<double, Order>& h, double fs, double fp, double r,
                                             double tapScale) noexcept
{
    const auto terms = dampedBilinearTerms<Order>(h.a, fs, fp, r);
    const auto powers = detail::bilinearPowers<Order>(terms.alpha, terms.beta);
    std::array<double, Order> e{};
    for (std::size_t k = 1; k <= Order; ++k) {
        for (std::size_t j = 0; j <= Order - k; ++j) {
            e[j] += h.b[k] * powers[Order - k][j];
        }
    }
    for (double& coefficient : e) {
        coefficient /= terms.d0;
    }
    const auto& g = terms.products;
    std::array<double, Order> taps{};
    taps[Order - 1] = e[Order - 1] / g[Order - 2];
    for (std::size_t k = Order - 2; k >= 1; --k) {
        taps[k] = (e[k] - taps[k + 1] * g[k]) / g[k - 1];
    }
    taps[0] = e[0] - taps[1] * g[0];
    std::array<double, 2 * Order> lanes{};
    for (std::size_t k = 0; k < Order; ++k) {
        lanes[k] = terms.gains[k];
        lanes[Order + k] = tapScale * taps[k];
    }
    return lanes;
}

// The volume networks' forms: prewarp 5 kHz, damping 0.001.
inline constexpr double kVolumeNetworkPrewarp = 5000.0;
inline constexpr double kVolumeNetworkDamping = 0.001;

// Order 5 at the volume networks' prewarp and damping, taps scaled by tapScale.
std::array<double, 10> dampedBilinear5(const TransferFunction<double, 5>& h, double fs, double tapScale) noexcept;

// Order 6 with prewarp fp, damping r and tap scale given.
std::array<double, 12> dampedBilinear6(const TransferFunction<double, 6>& h, double fs, double fp, double tapScale,
                                       double r) noexcept;

DampedBilinearTerms<6> dampedBilinearTerms6(const std::array<double, 7>& a, double fs, double fp, double r) noexcept;

} // namespace keltor
