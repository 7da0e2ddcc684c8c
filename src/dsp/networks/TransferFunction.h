// A Laplace-domain transfer function in ascending powers of s:
//   H(s) = (b0 + b1*s + ... + bn*s^n) / (a0 + a1*s + ... + an*s^n),
// normalised so that a0 = 1.
#pragma once

#include "dsp/core/Polynomial.h"

#include <array>
#include <cstddef>

namespace keltor {

template <typename T, std::size_t Order>
struct TransferFunction {
    std::array<T, Order + 1> a{};
    std::array<T, Order + 1> b{};
};

// Divides both polynomials by the denominator's constant term, which is positive
// for every circuit here (a sum of resistance products over resistive paths).
template <std::size_t Order, std::size_t N, std::size_t D>
constexpr TransferFunction<double, Order> normalisedTransfer(const Polynomial<N>& numerator,
                                                             const Polynomial<D>& denominator) noexcept
{
    static_assert(N <= Order && D <= Order, "the circuit is of a higher order than its transfer function");
    const double inverse = 1.0 / denominator.c[0];
    TransferFunction<double, Order> h{};
    for (std::size_t k = 0; k <= D; ++k) {
        h.a[k] = denominator.c[k] * inverse;
    }
    for (std::size_t k = 0; k <= N; ++k) {
        h.b[k] = numerator.c[k] * inverse;
    }
    h.a[0] = 1.0;
    return h;
}

template <typename T, std::size_t Order>
constexpr TransferFunction<T, Order> roundedTransfer(const TransferFunction<double, Order>& h) noexcept
{
    TransferFunction<T, Order> rounded{};
    for (std::size_t k = 0; k <= Order; ++k) {
        rounded.a[k] = static_cast<T>(h.a[k]);
        rounded.b[k] = static_cast<T>(h.b[k]);
    }
    return rounded;
}

} // namespace keltor
