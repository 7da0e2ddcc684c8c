// Shared checks of designed lanes against reference values.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace keltor::test {

using SampleTypes = ::testing::Types<float, double>;

// Reference values are given to eight or nine significant digits. Double lanes must
// agree to those digits; float lanes are the double design rounded once, so they must
// agree to about one unit in the last place of a float. Either bound is far below the
// difference between any two lanes of a design, so a lane that is wrong, misplaced or
// swapped fails.
template <typename T>
constexpr double referenceTolerance()
{
    return sizeof(T) == sizeof(float) ? 3e-7 : 6e-8;
}

template <typename T, typename Lanes>
void expectLanesNear(const Lanes& lanes, const std::vector<double>& expected)
{
    ASSERT_EQ(lanes.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const double tolerance = referenceTolerance<T>() * std::fabs(expected[k]) + 1e-12;
        EXPECT_NEAR(static_cast<double>(lanes[k]), expected[k], tolerance) << "lane " << k;
    }
}

inline void expectRelativelyNear(double actual, double expected, double relative, const char* what)
{
    EXPECT_NEAR(actual, expected, relative * std::fabs(expected)) << what;
}

} // namespace keltor::test
