#include "dsp/amp/SoftLimit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace keltor {
namespace {

template <typename T>
class SoftLimitTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(SoftLimitTest, SampleTypes);

// A limit in the shape the driver clip uses: curvature c, shift 0.5 / c,
// knee = level - shift / 2, limit = knee + shift.
template <typename T>
SoftLimit<T> makeLimit(double level, double curvature)
{
    const double shift = 0.5 / curvature;
    const double knee = level - 0.5 * shift;
    return {static_cast<T>(knee), static_cast<T>(knee + shift), static_cast<T>(level), static_cast<T>(curvature),
            static_cast<T>(shift)};
}

TYPED_TEST(SoftLimitTest, PassesBelowTheKneeAndHoldsTheLevelFromTheLimit)
{
    using T = TypeParam;
    const SoftLimit<T> s = makeLimit<T>(0.15, 50.0);
    EXPECT_EQ(s.apply(s.knee), s.knee);
    EXPECT_EQ(s.apply(T(-3)), T(-3));
    EXPECT_EQ(s.apply(s.limit), s.level);
    EXPECT_EQ(s.apply(T(7)), s.level);
}

TYPED_TEST(SoftLimitTest, TheParabolaMeetsBothEdgesWithMatchingValueAndSlope)
{
    using T = TypeParam;
    const SoftLimit<T> s = makeLimit<T>(0.15, 50.0);
    const double tolerance = sizeof(T) == sizeof(float) ? 2e-6 : 1e-12;
    const double h = sizeof(T) == sizeof(float) ? 1e-3 : 1e-6;
    const double knee = static_cast<double>(s.knee);
    const double limit = static_cast<double>(s.limit);
    // Value: just above the knee it is the line, just below the limit the level.
    const auto at = [&s](double w) { return static_cast<double>(s.apply(static_cast<T>(w))); };
    EXPECT_NEAR(at(knee + h), knee + h, 50.0 * h * h + tolerance);
    EXPECT_NEAR(at(limit - h), static_cast<double>(s.level), 50.0 * h * h + tolerance);
    // Slope: 1 leaving the knee, 0 arriving at the limit.
    EXPECT_NEAR((at(knee + 2 * h) - at(knee + h)) / h, 1.0, 50.0 * 3 * h + tolerance / h);
    EXPECT_NEAR((at(limit - h) - at(limit - 2 * h)) / h, 0.0, 50.0 * 3 * h + tolerance / h);
}

TYPED_TEST(SoftLimitTest, TheConstructedLimitZeroesEveryPositiveValue)
{
    using T = TypeParam;
    const SoftLimit<T> s{T(0), T(0), T(0), T(1), T(0)};
    EXPECT_EQ(s.apply(T(0.3)), T(0));
    EXPECT_EQ(s.apply(T(0)), T(0));
    EXPECT_EQ(s.apply(T(-0.3)), T(-0.3));
}

TYPED_TEST(SoftLimitTest, AValueThatIsNotANumberGivesTheLevel)
{
    using T = TypeParam;
    const SoftLimit<T> s = makeLimit<T>(0.15, 50.0);
    EXPECT_EQ(s.apply(std::numeric_limits<T>::quiet_NaN()), s.level);
}

// The mirrored limit gives the bits of negating, limiting and negating back, for the
// driver clip's shape and the constructed all-zero limit, on both sides of every edge,
// on signed zeros, infinities and NaN.
TYPED_TEST(SoftLimitTest, TheMirroredLimitGivesTheBitsOfTheNegatedLimit)
{
    using T = TypeParam;
    for (const SoftLimit<T>& s : {makeLimit<T>(0.15, 50.0), SoftLimit<T>{T(0), T(0), T(0), T(1), T(0)}}) {
        const MirroredSoftLimit<T> mirrored(s);
        std::vector<T> inputs = {T(0), std::numeric_limits<T>::infinity(), std::numeric_limits<T>::quiet_NaN(),
                                 std::numeric_limits<T>::min(), std::numeric_limits<T>::max()};
        for (int k = -300; k <= 300; ++k) {
            inputs.push_back(T(0.4) * static_cast<T>(k) / T(300));
        }
        for (const T edge : {s.knee, s.limit, T(s.knee + s.shift)}) {
            inputs.push_back(edge);
            inputs.push_back(std::nextafter(edge, -std::numeric_limits<T>::infinity()));
            inputs.push_back(std::nextafter(edge, std::numeric_limits<T>::infinity()));
        }
        const std::size_t count = inputs.size();
        for (std::size_t i = 0; i < count; ++i) {
            inputs.push_back(-inputs[i]);
        }
        for (const T y : inputs) {
            EXPECT_EQ(bitsOf(mirrored.apply(y)), bitsOf(-s.apply(-y))) << "at " << y;
        }
    }
}

} // namespace
} // namespace keltor
