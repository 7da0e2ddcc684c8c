// Test support: comparing designed values with reference values given to a number of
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

// Half a unit in the last digit of a reference value such as "-1.16688" or "5.32473e-3".
inline double halfLastDigit(const char* reference)
{
    const char* exponentMark = std::strpbrk(reference, "eE");
    const std::string mantissa = exponentMark ? std::string(reference, exponentMark) : std::string(reference);
    const int exponent = exponentMark ? std::atoi(exponentMark + 1) : 0;
    const std::size_t point = mantissa.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    return 0.5 * std::pow(10.0, exponent - decimals);
}

// A computed value agrees with a reference value when it rounds to it: within half a
// unit of the reference's last digit, widened by the rounding of the build's type.
template <typename T>
::testing::AssertionResult matchesReference(T actual, const char* reference)
{
    const double expected = std::strtod(reference, nullptr);
    const double rounding = std::fabs(expected) * 4.0 * std::numeric_limits<T>::epsilon();
    const double allowed = halfLastDigit(reference) * (1.0 + 1e-9) + rounding;
    const double error = std::fabs(static_cast<double>(actual) - expected);
    if (std::isfinite(static_cast<double>(actual)) && error <= allowed) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " does not round to " << reference << " (error " << error
                                         << ", allowed " << allowed << ")";
}

template <typename T, typename Lanes, std::size_t N>
void expectLanes(const Lanes& lanes, const std::array<const char*, N>& references, const std::string& what)
{
    static_assert(std::tuple_size_v<Lanes> == N, "one reference value per lane");
    for (std::size_t k = 0; k < N; ++k) {
        EXPECT_TRUE(matchesReference<T>(lanes[k], references[k])) << what << ", lane " << k;
    }
}

} // namespace keltor::test
