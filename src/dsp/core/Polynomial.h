// A polynomial in the Laplace variable s with double coefficients in ascending
// powers, its degree bound fixed at compile time. The closed forms of the network
// and power-stage transfer functions are built from these by sums and products:
// exact straight-line arithmetic over fixed arrays; nothing is ever divided.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace keltor {

template <std::size_t Degree>
struct Polynomial {
    std::array<double, Degree + 1> c{};

    constexpr double operator[](std::size_t power) const noexcept { return c[power]; }
};

template <std::size_t A, std::size_t B>
constexpr Polynomial<std::max(A, B)> operator+(const Polynomial<A>& x, const Polynomial<B>& y) noexcept
{
    Polynomial<std::max(A, B)> sum{};
    for (std::size_t k = 0; k <= A; ++k) {
        sum.c[k] += x.c[k];
    }
    for (std::size_t k = 0; k <= B; ++k) {
        sum.c[k] += y.c[k];
    }
    return sum;
}

template <std::size_t A, std::size_t B>
constexpr Polynomial<A + B> operator*(const Polynomial<A>& x, const Polynomial<B>& y) noexcept
{
    Polynomial<A + B> product{};
    for (std::size_t i = 0; i <= A; ++i) {
        for (std::size_t j = 0; j <= B; ++j) {
            product.c[i + j] += x.c[i] * y.c[j];
        }
    }
    return product;
}

template <std::size_t A>
constexpr Polynomial<A> operator*(double k, const Polynomial<A>& x) noexcept
{
    Polynomial<A> scaled{};
    for (std::size_t i = 0; i <= A; ++i) {
        scaled.c[i] = k * x.c[i];
    }
    return scaled;
}

template <std::size_t A>
constexpr Polynomial<A> operator-(const Polynomial<A>& x) noexcept
{
    return -1.0 * x;
}

// The coefficients up to s^Order; a polynomial of a higher bound must have
// nothing above (the bound of a sum of products may exceed the true degree).
template <std::size_t Order, std::size_t Degree>
constexpr std::array<double, Order + 1> coefficientsUpTo(const Polynomial<Degree>& p) noexcept
{
    std::array<double, Order + 1> out{};
    for (std::size_t k = 0; k <= std::min(Order, Degree); ++k) {
        out[k] = p.c[k];
    }
    return out;
}

// The value at a real or complex point (Horner), for checks against a response.
template <typename Number, std::size_t Degree>
constexpr Number evaluatePolynomial(const Polynomial<Degree>& p, Number s) noexcept
{
    Number value = Number(p.c[Degree]);
    for (std::size_t k = Degree; k-- > 0;) {
        value = value * s + Number(p.c[k]);
    }
    return value;
}

} // namespace keltor
