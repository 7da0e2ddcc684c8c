/*
 * Checks designPhaseInverterHalf in float and double. The presence type picks the bias feedback,
 * and type 2 gives zero feedback and a limit of 1. R21, the fourth argument, is read through
 * PhaseInverterLimitCurve to set the grid limit's level, curvature, shift and limit. A last test
 * checks the curve's stored slopes.
 */
#include "LaneExpectations.h"

#include "dsp/amp/PhaseInverterDesign.h"

#include <gtest/gtest.h>

namespace keltor {
namespace {

template <typename T>
class PhaseInverterDesignTest : public ::testing::Test {};
TYPED_TEST_SUITE(PhaseInverterDesignTest, test::SampleTypes);

TYPED_TEST(PhaseInverterDesignTest, BiasFeedbackFollowsTheTailTerm)
{
    const auto type0 = designPhaseInverterHalf<TypeParam>(0, 470, 10000, 100000, 5000, 4700);
    EXPECT_NEAR(static_cast<double>(type0.biasFeedback), 0.129471190, 5e-10 + 6e-8 * 0.13);
    const auto type1 = designPhaseInverterHalf<TypeParam>(1, 470, 10000, 100000, 5000, 4700);
    EXPECT_NEAR(static_cast<double>(type1.biasFeedback), 0.127151638, 5e-10 + 6e-8 * 0.13);
    const auto unknown = designPhaseInverterHalf<TypeParam>(2, 470, 10000, 100000, 5000, 4700);
    EXPECT_EQ(unknown.biasFeedback, TypeParam(0));
    EXPECT_EQ(unknown.gridSlope, TypeParam(26));
    EXPECT_EQ(unknown.gridLimit.limit, TypeParam(1));
    const auto shorted = designPhaseInverterHalf<TypeParam>(0, 470, 10000, 0, 5000, 4700);
    // With R21 at zero the expected feedback is (470 + 10000) * 8.5e-6, about 0.0890.
    EXPECT_NEAR(static_cast<double>(shorted.biasFeedback), 10470 * 8.5e-6, 1e-7);
}

struct LimitCase {
    double r21;
    double level;
    double curvature;
    double shift;
    double limit;
};

TYPED_TEST(PhaseInverterDesignTest, GridLimitFollowsR21ThroughTheCurve)
{
    const double y33k = 0.39 + 11000.0 * (0.24 / 25000.0); // 0.4956 on the 22 k .. 47 k segment
    // Each case expects shift and limit to equal the curve value y, with level y / 2, curvature
    // 0.5 / y and knee zero. The curve holds 0.24 at 10 k and below and 1.85 from 1 M up. 160 k
    // lies halfway along the 0.39 rise from 100 k to 220 k, giving 1.195.
    const std::vector<LimitCase> cases = {
        {100000, 0.5, 0.5, 1.0, 1.0},
        {10000, 0.12, 2.0833333333, 0.24, 0.24},
        {0, 0.12, 2.0833333333, 0.24, 0.24},
        {33000, 0.5 * y33k, 0.5 / y33k, y33k, y33k},
        {470000, 0.84, 0.5 / 1.68, 1.68, 1.68},
        {1e6, 0.925, 0.5 / 1.85, 1.85, 1.85},
        {1e9, 0.925, 0.5 / 1.85, 1.85, 1.85},
        {160000, 0.5 * (1.0 + 60000 * 0.39 / 120000), 0.5 / (1.0 + 60000 * 0.39 / 120000),
         1.0 + 60000 * 0.39 / 120000, 1.0 + 60000 * 0.39 / 120000},
    };
    for (const LimitCase& c : cases) {
        const auto s = designPhaseInverterHalf<TypeParam>(0, 470, 10000, c.r21, 5000, 4700);
        const double tol = 2e-7;
        EXPECT_EQ(s.gridSlope, TypeParam(26));
        EXPECT_NEAR(static_cast<double>(s.gridLimit.level), c.level, tol) << c.r21;
        EXPECT_NEAR(static_cast<double>(s.gridLimit.curvature), c.curvature, tol * c.curvature) << c.r21;
        EXPECT_NEAR(static_cast<double>(s.gridLimit.shift), c.shift, tol) << c.r21;
        EXPECT_NEAR(static_cast<double>(s.gridLimit.knee), 0.0, tol) << c.r21;
        EXPECT_NEAR(static_cast<double>(s.gridLimit.limit), c.limit, tol) << c.r21;
    }
}

TEST(PhaseInverterLimitCurveTest, SlopesAreTheExactQuotients)
{
    // The flat ends have zero slope. The float slope of the 47 k to 100 k segment, rising from
    // 0.63 to 1.0, must be the double quotient rounded once.
    const auto& curve = PhaseInverterLimitCurve<double>;
    EXPECT_DOUBLE_EQ(curve.slope[0], 0.0);
    EXPECT_DOUBLE_EQ(curve.slope[2], 0.24 / 25000.0);
    EXPECT_DOUBLE_EQ(curve.slope[7], 0.0);
    EXPECT_EQ(curve.slope[8], 0.0);
    EXPECT_EQ(PhaseInverterLimitCurve<float>.slope[3], static_cast<float>((1.0 - 0.63) / 53000.0));
}

} // namespace
} // namespace keltor
