// A polynomial in the Laplace variable s with double coefficients in ascending
// powers and a degree bound fixed at compile time: the closed forms of the power
// stage's transfer functions are built from these by sums and products alone.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace keltor {

template <std::size_t Degree>
struct PowerStagePolynomial {
    std::array<double, Degree + 1> c{};

    constexpr double operator[](std::size_t power) const noexcept { return c[power]; }
};

template <std::size_t A, std::size_t B>
constexpr PowerStagePolynomial<std::max(A, B)> operator+(const PowerStagePolynomial<A>& x,
                                                         const PowerStagePolynomial<B>& y) noexcept
{
    PowerStagePolynomial<std::max(A, B)> sum{};
    for (std::size_t k = 0; k <= A; ++k) {
        sum.c[k] += x.c[k];
    }
    for (std::size_t k = 0; k <= B; ++k) {
        sum.c[k] += y.c[k];
    }
    return sum;
}

template <std::size_t A, std::size_t B>
constexpr PowerStagePolynomial<A + B> operator*(const PowerStagePolynomial<A>& x,
                                                const PowerStagePolynomial<B>& y) noexcept
{
    PowerStagePolynomial<A + B> product{};
    for (std::size_t i = 0; i <= A; ++i) {
        for (std::size_t j = 0; j <= B; ++j) {
            product.c[i + j] += x.c[i] * y.c[j];
        }
    }
    return product;
}

template <std::size_t A>
constexpr PowerStagePolynomial<A> operator*(double k, const PowerStagePolynomial<A>& x) noexcept
{
    PowerStagePolynomial<A> scaled{};
    for (std::size_t i = 0; i <= A; ++i) {
        scaled.c[i] = k * x.c[i];
    }
    return scaled;
}

template <std::size_t A>
constexpr PowerStagePolynomial<A> operator-(const PowerStagePolynomial<A>& x) noexcept
{
    return -1.0 * x;
}

// The value at a real or complex point (Horner), for checks against a response.
template <typename Number, std::size_t Degree>
constexpr Number evaluatePolynomial(const PowerStagePolynomial<Degree>& p, Number s) noexcept
{
    Number value = Number(p.c[Degree]);
    for (std::size_t k = Degree; k-- > 0;) {
        value = value * s + Number(p.c[k]);
    }
    return value;
}

} // namespace keltor
