/*
 * Checks that makeRampLength rounds a sample count half away from zero to an integer length with
 * inverse 1 / length, in double and float. It also checks that a count rounding to 0 or less, or
 * NaN, gives length 0 and inverse 0.
 */
#include "dsp/core/RampLength.h"
#include "dsp/core/RoundHalfAwayFromZero.h"

#include <gtest/gtest.h>

#include <limits>

namespace keltor {
namespace {

TEST(RampLengthTest, RoundsHalvesAwayFromZeroInDouble)
{
    struct Case {
        double samples;
        int32_t length;
    };
    // 88.5 goes up to 89, while 88.49999999999999 must stay 88.
    const Case cases[] = {
        {88.2, 88}, {88.5, 89}, {88.49999999999999, 88}, {0.5 * 96000.0, 48000}, {352.8, 353}, {1411.2, 1411},
    };
    for (const Case& c : cases) {
        const RampLength<double> length = makeRampLength(c.samples);
        EXPECT_EQ(length.length, c.length) << c.samples;
        EXPECT_EQ(length.inverse, 1.0 / c.length) << c.samples;
    }
}

TEST(RampLengthTest, RoundsHalvesAwayFromZeroInFloat)
{
    // 0.002F × 44100.0F is computed in float and must still round to 88.
    EXPECT_EQ(makeRampLength(0.002F * 44100.0F).length, 88);
    EXPECT_EQ(makeRampLength(88.5F).length, 89);
    EXPECT_EQ(makeRampLength(0.01F * 44100.0F).length, 441);
    EXPECT_EQ(makeRampLength(88.5F).inverse, 1.0F / 89.0F);
}

TEST(RampLengthTest, ValueJustBelowAHalfNeverRoundsUp)
{
    // Each is the largest value below 0.5 in its type. Adding 0.5 to it rounds to 1.0 in that
    // type, yet roundHalfAwayFromZero must give 0.
    const float belowHalfFloat = 0.49999997F;
    const double belowHalfDouble = 0.49999999999999994;
    EXPECT_EQ(roundHalfAwayFromZero(belowHalfFloat), 0.0F);
    EXPECT_EQ(roundHalfAwayFromZero(belowHalfDouble), 0.0);
    EXPECT_EQ(roundHalfAwayFromZero(0.5F), 1.0F);
    EXPECT_EQ(roundHalfAwayFromZero(-88.5), -89.0);
    EXPECT_EQ(roundHalfAwayFromZero(-88.2F), -88.0F);
}

TEST(RampLengthTest, NoRateGivesAZeroLengthWithoutInfinity)
{
    // 0.4 rounds to 0 and −5 is negative. Like 0 and NaN, they give length 0 and inverse 0 instead
    // of 1 / 0.
    for (double samples : {0.0, -5.0, 0.4, std::numeric_limits<double>::quiet_NaN()}) {
        const RampLength<double> length = makeRampLength(samples);
        EXPECT_EQ(length.length, 0) << samples;
        EXPECT_EQ(length.inverse, 0.0) << samples;
    }
}

} // namespace
} // namespace keltor
