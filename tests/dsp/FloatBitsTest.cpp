#include "dsp/core/FloatBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace keltor {
namespace {

template <typename T>
class FloatBitsTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(FloatBitsTest, SampleTypes);

// A NaN with the given sign and a payload of its own.
template <typename T>
T nanWithPayload(bool negative, FloatBitsOf<T> payload)
{
    const FloatBitsOf<T> bits = kInfinityBits<T> | payload | (negative ? kSignBit<T> : 0);
    return std::bit_cast<T>(bits);
}

// Both zeros, both infinities, NaNs of both signs (the quiet one, one with a payload and
// the signalling-looking one with the lowest payload), the smallest and largest values,
// and the neighbours of every bound on both sides.
template <typename T>
std::vector<T> probeValues(const std::vector<T>& bounds)
{
    constexpr T inf = std::numeric_limits<T>::infinity();
    std::vector<T> values = {T(0), std::numeric_limits<T>::denorm_min(), std::numeric_limits<T>::min(),
                             std::numeric_limits<T>::max(), inf, T(1), T(0.5), T(1000), T(10)};
    for (const T b : bounds) {
        values.push_back(b);
        values.push_back(std::nextafter(b, -inf));
        values.push_back(std::nextafter(b, inf));
    }
    const std::size_t count = values.size();
    for (std::size_t i = 0; i < count; ++i) {
        values.push_back(-values[i]);
    }
    for (const bool negative : {false, true}) {
        values.push_back(negative ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN());
        values.push_back(nanWithPayload<T>(negative, 1));
        values.push_back(nanWithPayload<T>(negative, 12345));
    }
    return values;
}

template <typename T>
std::vector<T> probeBounds()
{
    return {T(0), -T(0), T(0.2), T(-0.2), T(1000), T(-1000), std::numeric_limits<T>::denorm_min(),
            -std::numeric_limits<T>::denorm_min(), std::numeric_limits<T>::max(), -std::numeric_limits<T>::max(),
            std::numeric_limits<T>::infinity(), -std::numeric_limits<T>::infinity()};
}

// Every comparison against a prepared bound answers as the floating-point comparison
// does, for every bound (zeros of either sign, infinities, the extremes) and every value,
// NaNs of either sign included.
TYPED_TEST(FloatBitsTest, KeyedComparisonsAnswerAsTheFloatingPointComparisons)
{
    using T = TypeParam;
    const std::vector<T> bounds = probeBounds<T>();
    for (const T c : bounds) {
        const KeyedBound<T> bound(c);
        for (const T x : probeValues(bounds)) {
            EXPECT_EQ(isAbove(x, bound), x > c) << x << " > " << c;
            EXPECT_EQ(isAtLeast(x, bound), x >= c) << x << " >= " << c;
            EXPECT_EQ(isBelow(x, bound), x < c) << x << " < " << c;
            EXPECT_EQ(isAtMost(x, bound), x <= c) << x << " <= " << c;
        }
    }
}

TYPED_TEST(FloatBitsTest, SignAndMagnitudeTestsAnswerAsTheFloatingPointOnes)
{
    using T = TypeParam;
    const std::vector<T> bounds = probeBounds<T>();
    for (const T x : probeValues(bounds)) {
        EXPECT_EQ(isAboveZero(x), x > T(0)) << x;
        EXPECT_EQ(isAtLeastZero(x), x >= T(0)) << x;
        EXPECT_EQ(isNotFinite(x), !std::isfinite(x)) << x;
        for (const T limit : {T(0), T(10), T(1000), std::numeric_limits<T>::max(), std::numeric_limits<T>::infinity()}) {
            EXPECT_EQ(magnitudeExceeds(x, limit), !(std::fabs(x) <= limit)) << x << " against " << limit;
        }
    }
}

// The order key orders numbers as they are ordered, with -0 just below +0.
TYPED_TEST(FloatBitsTest, OrderKeysFollowTheOrderOfTheValues)
{
    using T = TypeParam;
    constexpr T inf = std::numeric_limits<T>::infinity();
    const std::vector<T> ascending = {-inf, -std::numeric_limits<T>::max(), T(-1), -std::numeric_limits<T>::min(),
                                      -std::numeric_limits<T>::denorm_min(), -T(0), T(0),
                                      std::numeric_limits<T>::denorm_min(), std::numeric_limits<T>::min(), T(1),
                                      std::numeric_limits<T>::max(), inf};
    for (std::size_t i = 1; i < ascending.size(); ++i) {
        EXPECT_LT(orderKey(ascending[i - 1]), orderKey(ascending[i])) << ascending[i - 1] << " < " << ascending[i];
    }
    EXPECT_EQ(orderKey(T(0)) - orderKey(-T(0)), 1);
    EXPECT_GT(orderKey(std::numeric_limits<T>::quiet_NaN()), orderKey(inf));
    EXPECT_LT(orderKey(-std::numeric_limits<T>::quiet_NaN()), orderKey(-inf));
}

} // namespace
} // namespace keltor
