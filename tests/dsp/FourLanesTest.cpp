#include "dsp/core/FourLanes.h"
#include "dsp/core/FloatBits.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace keltor {
namespace {

template <typename T>
class FourLanesTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(FourLanesTest, SampleTypes);

// laneMin and laneMax pick, lane by lane, what a < b ? a : b and a > b ? a : b pick, for
// every pair of a table of values with signed zeros, subnormals, infinities and two NaNs
// of opposite signs; each pair visits every lane, the others holding other pairs.
TYPED_TEST(FourLanesTest, LaneMinAndMaxPickWhatTheComparisonsPick)
{
    using T = TypeParam;
    using Vector = typename FourLanes<T>::Vector;
    using Limits = std::numeric_limits<T>;
    const T nan = Limits::quiet_NaN();
    const std::vector<T> values = {-Limits::infinity(), -Limits::max(), T(-1), T(-0.75), -Limits::denorm_min(),
                                   -T(0), T(0), Limits::denorm_min(), T(0.5), T(1), Limits::max(),
                                   Limits::infinity(), nan, -nan};
    std::vector<std::pair<T, T>> pairs;
    for (T a : values) {
        for (T b : values) {
            pairs.emplace_back(a, b);
        }
    }
    const std::size_t n = pairs.size();
    for (std::size_t p = 0; p < n; ++p) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            Vector a{};
            Vector b{};
            for (std::size_t k = 0; k < 4; ++k) {
                const auto& pair = pairs[(p + (k + 4 - lane) * 37) % n];
                a[k] = pair.first;
                b[k] = pair.second;
            }
            Vector low;
            Vector high;
            laneMin(low, a, b);
            laneMax(high, a, b);
            for (std::size_t k = 0; k < 4; ++k) {
                const T expectedLow = a[k] < b[k] ? a[k] : b[k];
                const T expectedHigh = a[k] > b[k] ? a[k] : b[k];
                ASSERT_TRUE(sameBits(low[k], expectedLow)) << a[k] << " " << b[k] << " lane " << k;
                ASSERT_TRUE(sameBits(high[k], expectedHigh)) << a[k] << " " << b[k] << " lane " << k;
            }
        }
    }
}

} // namespace
} // namespace keltor
