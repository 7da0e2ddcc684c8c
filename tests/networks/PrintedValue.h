// Test support: comparing designed values with figures printed to a given number of
// digits, in both builds.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <array>
#include <limits>
#include <string>
#include <tuple>

namespace keltor::test {

using SampleTypes = ::testing::Types<float, double>;

// Half a unit in the last printed digit of a figure such as "-1.16688" or "5.32473e-3".
inline double halfLastDigit(const char* printed)
{
    const char* exponentMark = std::strpbrk(printed, "eE");
    const std::string mantissa = exponentMark ? std::string(printed, exponentMark) : std::string(printed);
    const int exponent = exponentMark ? std::atoi(exponentMark + 1) : 0;
    const std::size_t point = mantissa.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    return 0.5 * std::pow(10.0, exponent - decimals);
}

// A computed value agrees with a printed figure when it rounds to it: within half a
// unit of the last printed digit, widened by the rounding of the build's type.
template <typename T>
::testing::AssertionResult matchesPrinted(T actual, const char* printed)
{
    const double expected = std::strtod(printed, nullptr);
    const double rounding = std::fabs(expected) * 4.0 * std::numeric_limits<T>::epsilon();
    const double allowed = halfLastDigit(printed) * (1.0 + 1e-9) + rounding;
    const double error = std::fabs(static_cast<double>(actual) - expected);
    if (std::isfinite(static_cast<double>(actual)) && error <= allowed) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " does not round to " << printed << " (error " << error
                                         << ", allowed " << allowed << ")";
}

template <typename T, typename Lanes, std::size_t N>
void expectLanes(const Lanes& lanes, const std::array<const char*, N>& printed, const std::string& what)
{
    static_assert(std::tuple_size_v<Lanes> == N, "one printed figure per lane");
    for (std::size_t k = 0; k < N; ++k) {
        EXPECT_TRUE(matchesPrinted<T>(lanes[k], printed[k])) << what << ", lane " << k;
    }
}

} // namespace keltor::test
