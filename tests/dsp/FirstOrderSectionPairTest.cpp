#include "dsp/core/FirstOrderSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace keltor {
namespace {

template <typename T>
class FirstOrderSectionPairTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(FirstOrderSectionPairTest, SampleTypes);

// The same bits, or both not a number (which NaN an operation returns depends on the
// order of its operands, which the compiler may swap).
template <typename T>
bool sameBitsOrBothNaN(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0 || (std::isnan(a) && std::isnan(b));
}

// A high-pass and a low-pass with a zero b1 (as at the end of the amplifier), with
// states already under way: the pair's difference and the states it writes back have
// the bits of the two sections stepped alone, through signed zeros, huge values and
// finally an infinity and a NaN.
TYPED_TEST(FirstOrderSectionPairTest, StepsEachSectionBitForBit)
{
    using T = TypeParam;
    FirstOrderSection<T> highpass{T(0.8413), T(-0.8413), T(-0.6826), T(0.0137)};
    FirstOrderSection<T> lowpass{T(0.0917), T(0), T(-0.9451), T(-0.2219)};
    FirstOrderSectionPair<T> pair(highpass, lowpass);

    std::vector<T> input;
    for (int i = 0; i < 400; ++i) {
        input.push_back(static_cast<T>(0.7 * std::sin(0.05 * i) + 0.2 * std::sin(1.9 * i)));
    }
    for (const T x : {T(0), -T(0), -T(0), T(0), std::numeric_limits<T>::max() / T(4), -std::numeric_limits<T>::max() / T(4),
                      std::numeric_limits<T>::min(), T(1e-3), std::numeric_limits<T>::infinity(), T(0.5),
                      std::numeric_limits<T>::quiet_NaN(), T(0.25)}) {
        input.push_back(x);
    }

    for (std::size_t i = 0; i < input.size(); ++i) {
        const T h = highpass.process(input[i]);
        const T l = lowpass.process(input[i]);
        ASSERT_TRUE(sameBitsOrBothNaN(pair.processDifference(input[i]), T(h - l))) << "sample " << i;
        FirstOrderSection<T> first{};
        FirstOrderSection<T> second{};
        pair.storeStates(first, second);
        ASSERT_TRUE(sameBitsOrBothNaN(first.state, highpass.state)) << "sample " << i;
        ASSERT_TRUE(sameBitsOrBothNaN(second.state, lowpass.state)) << "sample " << i;
    }
}

} // namespace
} // namespace keltor
