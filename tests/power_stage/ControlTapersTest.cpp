/*
 * Checks the control tapers, which turn a knob position from 0 to 10 into a value, in both float
 * and double. A name-keyed lookup sends each row of a shared table of breakpoints, and points
 * between them, to its taper, and each row is compared within a tolerance scaled to the precision.
 * Exact-equality checks then pin the two ends and knobs that land on a breakpoint. A separate test
 * checks that stored per-segment slopes are the double quotients rounded once.
 */
#include "LaneExpectations.h"

#include "dsp/amp/ControlTapers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace keltor {
namespace {

template <typename T>
class ControlTapersTest : public ::testing::Test {};
// Every typed test below runs once for float and once for double.
TYPED_TEST_SUITE(ControlTapersTest, test::SampleTypes);

struct TaperPoint {
    const char* table;
    double knob;
    double value;
};

// A name that matches no branch falls through to VolumeNetwork, so a misspelt table name in the
// point table quietly tests the VolumeNetwork taper instead of failing.
template <typename T>
T lookup(const std::string& table, T knob)
{
    if (table == "Loudness1") {
        return Loudness1Taper<T>.lookup(knob);
    }
    if (table == "Loudness2") {
        return Loudness2Taper<T>.lookup(knob);
    }
    if (table == "Bass") {
        return BassTaper<T>.lookup(knob);
    }
    if (table == "Treble") {
        return TrebleTaper<T>.lookup(knob);
    }
    if (table == "Middle") {
        return MiddleTaper<T>.lookup(knob);
    }
    if (table == "Presence") {
        return PresenceTaper<T>.lookup(knob);
    }
    if (table == "DumpingFactor") {
        return DumpingFactorTaper<T>.lookup(knob);
    }
    return VolumeNetworkTaper<T>.lookup(knob);
}

// Every breakpoint of every table, and points between them.
const std::vector<TaperPoint>& taperPoints()
{
    // Points between breakpoints expect straight-line interpolation. Bass at 8.25 is a quarter of
    // the way from 0.67 at 8 to 0.99 at 9, so 0.67 + 0.25 * 0.32 = 0.75. DumpingFactor at 6.5 is
    // halfway along its 5..8 segment, so 1 + 1.5 * (0.2 - 1) / 3 = 0.6.
    static const std::vector<TaperPoint> points = {
        {"Loudness1", 0, 0}, {"Loudness1", 1, 0.0065}, {"Loudness1", 2, 0.027}, {"Loudness1", 4, 0.058},
        {"Loudness1", 6, 0.09}, {"Loudness1", 7, 0.28}, {"Loudness1", 8, 0.57}, {"Loudness1", 9, 0.99},
        {"Loudness1", 10, 0.998}, {"Loudness1", 3, 0.0425}, {"Loudness1", 7.5, 0.425}, {"Loudness1", 9.5, 0.994},
        {"Loudness2", 0, 0}, {"Loudness2", 1, 0.0065}, {"Loudness2", 2, 0.03}, {"Loudness2", 4, 0.062},
        {"Loudness2", 6, 0.105}, {"Loudness2", 7, 0.28}, {"Loudness2", 8, 0.57}, {"Loudness2", 9, 0.99},
        {"Loudness2", 10, 1}, {"Loudness2", 5, 0.0835}, {"Loudness2", 0.5, 0.00325},
        {"Bass", 0, 0}, {"Bass", 1, 0.008}, {"Bass", 2, 0.028}, {"Bass", 6, 0.11}, {"Bass", 7, 0.31},
        {"Bass", 8, 0.67}, {"Bass", 9, 0.99}, {"Bass", 10, 1}, {"Bass", 4, 0.069}, {"Bass", 8.25, 0.75},
        {"Treble", 0, 0}, {"Treble", 1, 0.0065}, {"Treble", 2, 0.13}, {"Treble", 5, 0.5}, {"Treble", 6, 0.61},
        {"Treble", 9, 0.99}, {"Treble", 10, 1}, {"Treble", 3.5, 0.315}, {"Treble", 7.5, 0.8},
        {"Middle", 0, 0}, {"Middle", 1, 0.043}, {"Middle", 4, 0.4}, {"Middle", 10, 0.97}, {"Middle", 2.5, 0.2215},
        {"Middle", 7, 0.685},
        {"Presence", 0, 0}, {"Presence", 8, 0.8}, {"Presence", 9, 0.92}, {"Presence", 10, 0.97},
        {"Presence", 4, 0.4}, {"Presence", 8.5, 0.86}, {"Presence", 9.5, 0.945},
        {"DumpingFactor", 0, 4}, {"DumpingFactor", 2, 2.5}, {"DumpingFactor", 5, 1}, {"DumpingFactor", 8, 0.2},
        {"DumpingFactor", 9, 0.01}, {"DumpingFactor", 10, 0}, {"DumpingFactor", 6.5, 0.6},
        {"DumpingFactor", 1, 3.25}, {"DumpingFactor", 9.5, 0.005},
        {"VolumeNetwork", 0, 0}, {"VolumeNetwork", 1, 0.015}, {"VolumeNetwork", 4, 0.11},
        {"VolumeNetwork", 8, 0.57}, {"VolumeNetwork", 9, 0.99}, {"VolumeNetwork", 10, 0.998},
        {"VolumeNetwork", 2.5, 0.0625}, {"VolumeNetwork", 6, 0.34},
    };
    return points;
}

TYPED_TEST(ControlTapersTest, BreakpointsAndPointsBetweenThem)
{
    for (const TaperPoint& p : taperPoints()) {
        // Every knob in the table is a binary fraction such as 0.5 or 8.25, so casting it to float
        // loses nothing and any error comes from the taper itself.
        const double got = static_cast<double>(lookup<TypeParam>(p.table, static_cast<TypeParam>(p.knob)));
        // The tolerance is absolute for values up to 1 and relative above that, which only matters
        // for DumpingFactor, whose values reach 4.
        const double scale = std::max(1.0, std::fabs(p.value));
        const double tolerance = (sizeof(TypeParam) == sizeof(float) ? 3e-7 : 1e-15) * scale;
        EXPECT_NEAR(got, p.value, tolerance) << p.table << " at " << p.knob;
    }
}

TYPED_TEST(ControlTapersTest, EndsAreExactlyTheFirstAndLastValues)
{
    // The ends are compared with EXPECT_EQ against the listed value rounded to T, so a lookup at 0
    // or 10 must return the stored value with no interpolation arithmetic applied.
    EXPECT_EQ(Loudness1Taper<TypeParam>.lookup(TypeParam(10)), static_cast<TypeParam>(0.998));
    EXPECT_EQ(VolumeNetworkTaper<TypeParam>.lookup(TypeParam(10)), static_cast<TypeParam>(0.998));
    EXPECT_EQ(Loudness2Taper<TypeParam>.lookup(TypeParam(10)), TypeParam(1));
    EXPECT_EQ(BassTaper<TypeParam>.lookup(TypeParam(10)), TypeParam(1));
    EXPECT_EQ(TrebleTaper<TypeParam>.lookup(TypeParam(10)), TypeParam(1));
    EXPECT_EQ(MiddleTaper<TypeParam>.lookup(TypeParam(10)), static_cast<TypeParam>(0.97));
    EXPECT_EQ(PresenceTaper<TypeParam>.lookup(TypeParam(10)), static_cast<TypeParam>(0.97));
    EXPECT_EQ(DumpingFactorTaper<TypeParam>.lookup(TypeParam(10)), TypeParam(0));
    EXPECT_EQ(DumpingFactorTaper<TypeParam>.lookup(TypeParam(0)), TypeParam(4));
    // A knob on a breakpoint stops at the segment that ends there.
    EXPECT_EQ(PresenceTaper<TypeParam>.lookup(TypeParam(9)), static_cast<TypeParam>(0.92));
    EXPECT_EQ(TrebleTaper<TypeParam>.lookup(TypeParam(5)), static_cast<TypeParam>(0.5));
}

TEST(ControlTapersSlopeTest, FloatSlopesAreTheNearestToTheExactQuotients)
{
    // Treble's breakpoints 0, 1, 2, 5, 6, 9, 10 make slope[2] the 2..5 segment and slope[4] the
    // 6..9 one. Equality with the double quotient cast to float means each slope is divided in
    // double and rounded once.
    EXPECT_EQ(TrebleTaper<float>.slope[2], static_cast<float>((0.5 - 0.13) / 3.0));
    EXPECT_EQ(TrebleTaper<float>.slope[4], static_cast<float>((0.99 - 0.61) / 3.0));
    EXPECT_EQ(DumpingFactorTaper<float>.slope[2], static_cast<float>((0.2 - 1.0) / 3.0));
    EXPECT_EQ(VolumeNetworkTaper<float>.slope[1], static_cast<float>((0.11 - 0.015) / 3.0));
    // Double slopes are checked only to the eight digits given, 0.37 / 3 and -0.8 / 3.
    EXPECT_NEAR(TrebleTaper<double>.slope[2], 0.12333333, 4e-9);
    EXPECT_NEAR(DumpingFactorTaper<double>.slope[2], -0.26666667, 4e-9);
    EXPECT_EQ(PresenceTaper<double>.slope[3], 0.0);
}

} // namespace
} // namespace keltor
