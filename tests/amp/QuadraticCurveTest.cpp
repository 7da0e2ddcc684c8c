#include "dsp/amp/ChannelCurveSets.h"
#include "dsp/amp/QuadraticCurve.h"
#include "dsp/amp/StageCurves.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace keltor {
namespace {

template <typename T>
class QuadraticCurveTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(QuadraticCurveTest, SampleTypes);

// Each named curve as the model holds it.
struct NamedCurve3 {
    std::string name;
    QuadraticCurveConstants<3> constants;
};
struct NamedCurve2 {
    std::string name;
    QuadraticCurveConstants<2> constants;
};

std::vector<NamedCurve3> threePieceCurves()
{
    return {{"triode plate", TriodePlateCurve},
            {"triode grid", TriodeGridCurve},
            {"stage 1 plate", InputStage1Curves.plate},
            {"stage 1 grid", InputStage1Curves.grid},
            {"stage 1 Jump plate", InputStage1JumpCurves.plate},
            {"stage 2 plate", InputStage2Curves.plate},
            {"stage 2 grid", InputStage2Curves.grid},
            {"stage 2 Jump plate", InputStage2JumpCurves.plate},
            {"stage 2 Jump grid", InputStage2JumpCurves.grid}};
}

std::vector<NamedCurve2> twoPieceCurves()
{
    return {{"phase inverter A plate", PhaseInverterPlateCurveA},
            {"phase inverter A grid", PhaseInverterGridCurveA},
            {"phase inverter B plate", PhaseInverterPlateCurveB},
            {"phase inverter B grid", PhaseInverterGridCurveB},
            {"power valve", PowerTubeCurve},
            {"output stage positive", OutputStagePositiveCurve},
            {"output stage negative", OutputStageNegativeCurve}};
}

template <typename T, std::size_t R>
void expectWellFormed(const std::string& name, const QuadraticCurveConstants<R>& constants)
{
    SCOPED_TRACE(name);
    const QuadraticCurve<T, R> q = makeQuadraticCurve<T>(constants);
    const bool single = sizeof(T) == sizeof(float);
    double scale = 0.0;
    for (const T o : q.offsets) {
        scale = std::max(scale, static_cast<double>(o));
    }
    // The step h for difference quotients: small against the narrowest region.
    double narrowest = static_cast<double>(q.thresholds[0]);
    for (std::size_t i = 1; i < R; ++i) {
        narrowest = std::min(narrowest, static_cast<double>(q.thresholds[i] - q.thresholds[i - 1]));
    }
    const double h = narrowest * (single ? 1e-2 : 1e-5); // for the slope at the origin
    const double valueTolerance = scale * (single ? 2e-6 : 2e-7); // the tabled figures have 8 digits
    const double slopeTolerance = single ? 2e-2 : 1e-4;

    // Through the origin with slope 1.
    EXPECT_NEAR(static_cast<double>(q.evaluate(T(0))), 0.0, valueTolerance);
    EXPECT_NEAR((static_cast<double>(q.evaluate(static_cast<T>(h))) - static_cast<double>(q.evaluate(static_cast<T>(-h)))) / (2 * h),
                1.0, slopeTolerance);

    // Each join: both neighbouring parabolas meet with equal value and slope.
    for (std::size_t i = 0; i + 1 < R; ++i) {
        const double t = static_cast<double>(q.thresholds[i]);
        const double left = q.curvatures[i] * (t - q.vertices[i]) * (t - q.vertices[i]) + q.offsets[i];
        const double right = q.curvatures[i + 1] * (t - q.vertices[i + 1]) * (t - q.vertices[i + 1]) + q.offsets[i + 1];
        EXPECT_NEAR(left, right, valueTolerance) << "join " << i;
        const double slopeLeft = 2.0 * q.curvatures[i] * (t - q.vertices[i]);
        const double slopeRight = 2.0 * q.curvatures[i + 1] * (t - q.vertices[i + 1]);
        EXPECT_NEAR(slopeLeft, slopeRight, std::max(std::fabs(slopeLeft), 1e-3) * slopeTolerance) << "join " << i;
    }

    // The last piece ends flat (its vertex) at its threshold, on the saturation level.
    const double last = static_cast<double>(q.thresholds[R - 1]);
    EXPECT_EQ(q.evaluate(q.thresholds[R - 1]), q.saturation());
    EXPECT_EQ(q.vertices[R - 1], q.thresholds[R - 1]);
    EXPECT_EQ(q.evaluate(std::nextafter(q.thresholds[R - 1], T(0))), q.saturation());
    EXPECT_EQ(q.evaluate(static_cast<T>(last * 4)), q.saturation());

    // The curve rises monotonically from 0 to the saturation level.
    T previous = q.evaluate(T(0));
    for (int k = 1; k <= 2000; ++k) {
        const T v = static_cast<T>(last * k / 2000.0);
        const T y = q.evaluate(v);
        EXPECT_GE(y, previous - static_cast<T>(valueTolerance)) << "at " << v;
        previous = y;
    }
}

TYPED_TEST(QuadraticCurveTest, EveryCurveStartsAsIdentityJoinsSmoothlyAndEndsFlat)
{
    for (const NamedCurve3& c : threePieceCurves()) {
        expectWellFormed<TypeParam, 3>(c.name, c.constants);
    }
    for (const NamedCurve2& c : twoPieceCurves()) {
        expectWellFormed<TypeParam, 2>(c.name, c.constants);
    }
}

TYPED_TEST(QuadraticCurveTest, ThresholdsBelongToTheLowerRegion)
{
    using T = TypeParam;
    const QuadraticCurve<T, 3> q = makeQuadraticCurve<T>(TriodePlateCurve);
    for (std::size_t i = 0; i < 2; ++i) {
        const T t = q.thresholds[i];
        const T d = t - q.vertices[i];
        EXPECT_EQ(q.evaluate(t), q.curvatures[i] * d * d + q.offsets[i]) << "threshold " << i;
    }
}

TYPED_TEST(QuadraticCurveTest, NegativeInputsFollowTheFirstParabolaWithoutBound)
{
    using T = TypeParam;
    const QuadraticCurve<T, 2> q = makeQuadraticCurve<T>(PowerTubeCurve);
    const T v = T(-3);
    const T d = v - q.vertices[0];
    EXPECT_EQ(q.evaluate(v), q.curvatures[0] * d * d + q.offsets[0]);
    EXPECT_LT(q.evaluate(T(-100)), q.evaluate(T(-3)));
}

TYPED_TEST(QuadraticCurveTest, InputsThatAreNotNumbersGiveTheSaturationLevel)
{
    using T = TypeParam;
    const QuadraticCurve<T, 3> q = makeQuadraticCurve<T>(TriodeGridCurve);
    EXPECT_EQ(q.evaluate(std::numeric_limits<T>::quiet_NaN()), q.saturation());
    EXPECT_EQ(q.evaluate(std::numeric_limits<T>::infinity()), q.saturation());
}

// Q(v) the plain way: count the thresholds the input passes, then that region's parabola.
template <typename T, std::size_t R>
T referenceValue(const QuadraticCurve<T, R>& q, T v)
{
    if (!(v < q.thresholds[R - 1])) {
        return q.offsets[R - 1];
    }
    std::size_t i = 0;
    while (i + 1 < R && v > q.thresholds[i]) {
        ++i;
    }
    const T d = v - q.vertices[i];
    return q.curvatures[i] * d * d + q.offsets[i];
}

// Inputs around every threshold and vertex of q, across and beyond its range, and the
// special values.
template <typename T, std::size_t R>
std::vector<T> probeInputs(const QuadraticCurve<T, R>& q)
{
    std::vector<T> inputs = {T(0), -T(0), std::numeric_limits<T>::infinity(), -std::numeric_limits<T>::infinity(),
                             std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::denorm_min(),
                             std::numeric_limits<T>::min(), std::numeric_limits<T>::max()};
    const T reach = T(4) * q.thresholds[R - 1];
    for (int k = -400; k <= 400; ++k) {
        inputs.push_back(reach * static_cast<T>(k) / T(400));
    }
    for (std::size_t i = 0; i < R; ++i) {
        for (const T edge : {q.thresholds[i], q.vertices[i]}) {
            inputs.push_back(edge);
            inputs.push_back(std::nextafter(edge, T(0)));
            inputs.push_back(std::nextafter(edge, std::numeric_limits<T>::infinity()));
        }
    }
    const std::size_t count = inputs.size();
    for (std::size_t i = 0; i < count; ++i) {
        inputs.push_back(-inputs[i]);
    }
    return inputs;
}

template <typename T, std::size_t R>
void expectEveryFormGivesTheSameBits(const std::string& name, const QuadraticCurveConstants<R>& constants)
{
    SCOPED_TRACE(name);
    const QuadraticCurve<T, R> q = makeQuadraticCurve<T>(constants);
    // The shortcut for positive s relies on the first region reaching past 0, and the
    // tests on the input's bits on thresholds above 0 (they increase).
    EXPECT_GT(q.thresholds[0], T(0));
    for (const T v : probeInputs(q)) {
        EXPECT_EQ(bitsOf(q.evaluate(v)), bitsOf(referenceValue(q, v))) << "Q(" << v << ")";
        EXPECT_EQ(bitsOf(q.evaluateNegated(v)), bitsOf(referenceValue(q, -v))) << "Q(-" << v << ")";
        if (v > T(0)) {
            EXPECT_EQ(bitsOf(q.evaluateNegatedPositive(v)), bitsOf(referenceValue(q, -v))) << "Q(-" << v << ")";
            EXPECT_EQ(bitsOf(q.evaluateAboveZero(v)), bitsOf(referenceValue(q, v))) << "Q(" << v << ")";
        } else {
            EXPECT_EQ(bitsOf(q.evaluateNegatedNotAboveZero(v)), bitsOf(referenceValue(q, -v))) << "Q(-" << v << ")";
        }
    }
}

// The region chosen by comparisons alone, the negated input's value computed from the
// input itself, the first piece taken directly for negative inputs and the region tests
// made on the input's bits give the bits of the plain evaluation, also for signed zeros,
// infinities and NaNs of either sign.
TYPED_TEST(QuadraticCurveTest, EveryFormOfEvaluationGivesThePlainEvaluationsBits)
{
    for (const NamedCurve3& c : threePieceCurves()) {
        expectEveryFormGivesTheSameBits<TypeParam, 3>(c.name, c.constants);
    }
    for (const NamedCurve2& c : twoPieceCurves()) {
        expectEveryFormGivesTheSameBits<TypeParam, 2>(c.name, c.constants);
    }
}

} // namespace
} // namespace keltor
