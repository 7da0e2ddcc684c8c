// The glide of an integrator network's lanes: straight in the gain products and the tap
// weights, exact at its end, straight in the lanes where the products cannot carry it.
#include "dsp/amp/NetworkGlide.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace keltor {
namespace {

template <typename T>
class NetworkGlideTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(NetworkGlideTest, SampleTypes);

// Order 3 with two outputs of two taps each, over (u, s0).
using Lanes = std::array<double, 7>;

// The gain products G0..G2, then each tap times the product of the state it reads.
Lanes weightsOf(const Lanes& lanes)
{
    Lanes w{};
    double product = 1.0;
    for (std::size_t i = 0; i < 3; ++i) {
        product *= lanes[i];
        w[i] = product;
    }
    w[3] = lanes[3];
    w[4] = lanes[4] * w[0];
    w[5] = lanes[5];
    w[6] = lanes[6] * w[0];
    return w;
}

template <typename T>
std::array<T, 7> inType(const Lanes& lanes)
{
    std::array<T, 7> values{};
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        values[i] = static_cast<T>(lanes[i]);
    }
    return values;
}

template <typename T>
double closeness()
{
    return sizeof(T) == sizeof(float) ? 1e-5 : 1e-12;
}

TYPED_TEST(NetworkGlideTest, MovesTheWeightsInStraightLinesAndLandsExactly)
{
    using T = TypeParam;
    constexpr int32_t length = 16;
    const Lanes from = {-1.2, 0.5, 0.02, 0.7, -3.0, 0.1, 2.5};
    const Lanes to = {-0.6, 0.9, 0.05, -0.2, 4.0, 0.3, -1.5};
    NetworkGlide<T, 7, 3, 2> glide;
    glide.setLength(makeRampLength(T(length)));
    glide.setTargets(inType<T>(from));
    glide.snap();
    glide.setTargets(inType<T>(to));
    const Lanes a = weightsOf(from);
    const Lanes b = weightsOf(to);
    for (int32_t k = 1; k < length; ++k) {
        glide.advance();
        ASSERT_TRUE(glide.isBusy());
        Lanes now{};
        for (std::size_t i = 0; i < now.size(); ++i) {
            now[i] = static_cast<double>(glide.current[i]);
        }
        const Lanes w = weightsOf(now);
        const double f = static_cast<double>(k) / length;
        for (std::size_t i = 0; i < w.size(); ++i) {
            const double expected = a[i] + f * (b[i] - a[i]);
            ASSERT_NEAR(w[i], expected, closeness<T>() * (1.0 + std::fabs(expected))) << "sample " << k << ", lane " << i;
        }
    }
    glide.advance();
    EXPECT_FALSE(glide.isBusy());
    EXPECT_EQ(glide.current, inType<T>(to));
}

// Where a gain product is 0 at either end or changes sign, there are no lanes to derive
// part-way: the lanes move in straight lines. Without a length the lanes land at once.
TYPED_TEST(NetworkGlideTest, FallsBackToStraightLanesAndLandsAtOnceWithoutALength)
{
    using T = TypeParam;
    const Lanes from = {-1.2, 0.5, 0.02, 0.7, -3.0, 0.1, 2.5};
    const std::array<Lanes, 2> targets = {{
        {0.0, 0.9, 0.05, -0.2, 4.0, 0.3, -1.5}, // G0 becomes 0
        {-0.6, -0.9, 0.05, -0.2, 4.0, 0.3, -1.5}, // G1 changes sign
    }};
    for (const Lanes& to : targets) {
        NetworkGlide<T, 7, 3, 2> glide;
        glide.setLength(makeRampLength(T(4)));
        glide.setTargets(inType<T>(from));
        glide.snap();
        glide.setTargets(inType<T>(to));
        glide.advance();
        glide.advance();
        for (std::size_t i = 0; i < to.size(); ++i) {
            EXPECT_NEAR(static_cast<double>(glide.current[i]), 0.5 * (from[i] + to[i]), 1e-6) << "lane " << i;
        }
    }

    NetworkGlide<T, 7, 3, 2> unset;
    unset.setTargets(inType<T>(from));
    EXPECT_FALSE(unset.isBusy());
    EXPECT_EQ(unset.current, inType<T>(from));
}

// A new target part-way starts a full glide from the lanes in use, not from the old start.
TYPED_TEST(NetworkGlideTest, ANewTargetGlidesOnFromWhereTheLanesStand)
{
    using T = TypeParam;
    const Lanes from = {-1.2, 0.5, 0.02, 0.7, -3.0, 0.1, 2.5};
    const Lanes to = {-0.6, 0.9, 0.05, -0.2, 4.0, 0.3, -1.5};
    NetworkGlide<T, 7, 3, 2> glide;
    glide.setLength(makeRampLength(T(8)));
    glide.setTargets(inType<T>(from));
    glide.snap();
    glide.setTargets(inType<T>(to));
    for (int32_t k = 0; k < 3; ++k) {
        glide.advance();
    }
    const std::array<T, 7> standing = glide.current;
    glide.setTargets(inType<T>(from));
    EXPECT_EQ(glide.current, standing);
    for (int32_t k = 0; k < 7; ++k) {
        glide.advance();
        EXPECT_TRUE(glide.isBusy());
    }
    glide.advance();
    EXPECT_FALSE(glide.isBusy());
    EXPECT_EQ(glide.current, inType<T>(from));
}

} // namespace
} // namespace keltor
