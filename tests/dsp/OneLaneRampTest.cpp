/*
 * Checks a single-lane linear ramp in float and double. The length is rounded from a sample count.
 * Each advance adds one step and returns true only on the advance that lands on the target.
 * setLength, halt, snap and land each stop or settle a glide in their own way.
 */
#include "dsp/core/OneLaneRamp.h"

#include <gtest/gtest.h>

namespace keltor {
namespace {

template <typename T>
class OneLaneRampTest : public ::testing::Test {};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(OneLaneRampTest, SampleTypes);

TYPED_TEST(OneLaneRampTest, GlidesOverItsRoundedLength)
{
    using T = TypeParam;
    OneLaneRamp<T> ramp;
    // 4.4 rounds to 4, so the glide from 0 to 2 moves by 2 / 4 = 0.5 per advance.
    ramp.setLength(T(4.4));
    EXPECT_EQ(ramp.length, 4);
    ramp.setTarget(T(2));
    EXPECT_TRUE(ramp.busy);
    EXPECT_FALSE(ramp.advance());
    EXPECT_EQ(ramp.current, T(0.5));
    EXPECT_FALSE(ramp.advance());
    EXPECT_FALSE(ramp.advance());
    // Only the fourth advance lands, exactly on 2, and returns true; once at rest, advance returns
    // false again.
    EXPECT_TRUE(ramp.advance());
    EXPECT_EQ(ramp.current, T(2));
    EXPECT_FALSE(ramp.busy);
    EXPECT_FALSE(ramp.advance());
}

TYPED_TEST(OneLaneRampTest, LengthOneWithoutInverseReachesItsTargetOnTheFirstAdvance)
{
    using T = TypeParam;
    OneLaneRamp<T> ramp;
    // Here length is set directly and no inverse is given, so the step stays 0. The landing comes
    // from the count alone.
    ramp.length = 1;
    ramp.setTarget(T(1.5));
    EXPECT_EQ(ramp.step, T(0));
    EXPECT_TRUE(ramp.advance());
    EXPECT_EQ(ramp.current, T(1.5));
}

TYPED_TEST(OneLaneRampTest, SetLengthLandsAGlideInFlight)
{
    using T = TypeParam;
    OneLaneRamp<T> ramp;
    ramp.setLength(T(10));
    ramp.setTarget(T(1));
    ramp.advance();
    // Changing the length mid-glide puts current on the target 1 at once, not at 0.1 after one
    // step.
    ramp.setLength(T(20));
    EXPECT_EQ(ramp.current, T(1));
    EXPECT_FALSE(ramp.busy);
    EXPECT_EQ(ramp.length, 20);
}

TYPED_TEST(OneLaneRampTest, SnapLeavesAHaltedRampButLandPutsItOnTarget)
{
    using T = TypeParam;
    OneLaneRamp<T> ramp;
    ramp.setLength(T(8));
    ramp.setTarget(T(1));
    ramp.advance();
    // After one step of 1/8 the ramp is halted: advance no longer moves it and snap keeps 0.125;
    // only land reaches 1.
    ramp.halt();
    ramp.advance();
    EXPECT_EQ(ramp.current, T(0.125));
    ramp.snap();
    EXPECT_EQ(ramp.current, T(0.125));
    ramp.land();
    EXPECT_EQ(ramp.current, T(1));
}

} // namespace
} // namespace keltor
