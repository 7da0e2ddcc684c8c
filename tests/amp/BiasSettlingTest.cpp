#include "dsp/amp/ChannelCurveSets.h"
#include "dsp/amp/PhaseInverterHalf.h"
#include "dsp/amp/Smoother.h"
#include "dsp/amp/StageCurves.h"
#include "dsp/amp/TriodeStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace keltor {
namespace {

template <typename T>
class BiasSettlingTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(BiasSettlingTest, SampleTypes);

// The settling loop written out pass by pass: one stage step at zero input moves
// the bias, until two successive biases are identical. The circuit caps its loop at
// 100001 passes, which from a far start at the highest rates ends short of the rest
// point; this reference runs on to the rest point itself.
constexpr int kReferencePasses = 50000000;
template <typename T>
void settleByIteration(TriodeStage<T>& stage)
{
    stage.outputOffset -= stage.processWithOffset(T(0));
    for (int pass = 0; pass < kReferencePasses; ++pass) {
        if (stage.biasShift == stage.biasRest) {
            break;
        }
        stage.biasRest = stage.biasShift;
        stage.outputOffset -= stage.processWithOffset(T(0));
    }
}

template <typename T>
void settleByIteration(PhaseInverterHalf<T>& half)
{
    half.outputOffset -= half.process(T(0), T(0));
    for (int pass = 0; pass < kReferencePasses; ++pass) {
        if (half.biasShift == half.biasRest) {
            break;
        }
        half.biasRest = half.biasShift;
        const T b = half.biasShift;
        const T v = half.biasFeedback * b;
        T q;
        const T r = half.gridCurrent(v, q);
        half.biasShift = b + (r - b) * half.biasTrack;
        half.outputOffset = v > T(0) ? half.plateCurve.evaluate(v) : -q;
    }
}

// How far from the true rest point the pass-by-pass loop may stop: it stops once a
// step no longer changes the bias, i.e. once |r(b) - b| * track is below half an ulp.
template <typename T>
double iterationBand(T bias, T track)
{
    const double ulp = static_cast<double>(std::nextafter(std::fabs(bias), T(1)) - std::fabs(bias));
    return 4.0 * ulp / static_cast<double>(track) + 1e-15;
}

template <typename T>
TriodeStage<T> makeInputStage(double biasFeedback, double gridSlope, double gridFloor, double start, double rate)
{
    TriodeStage<T> stage;
    stage.plateCurve = makeQuadraticCurve<T>(InputStage1Curves.plate);
    stage.gridCurve = makeQuadraticCurve<T>(InputStage1Curves.grid);
    stage.biasFeedback = static_cast<T>(biasFeedback);
    stage.gridSlope = static_cast<T>(gridSlope);
    stage.gridFloor = static_cast<T>(gridFloor);
    stage.biasShift = static_cast<T>(start);
    stage.biasRest = static_cast<T>(start);
    stage.biasTrack = static_cast<T>(onePoleCoefficient(10.0, rate));
    return stage;
}

TYPED_TEST(BiasSettlingTest, TriodeStageSettlesWhereThePassByPassLoopStops)
{
    using T = TypeParam;
    struct Case {
        double biasFeedback;
        double start;
        double rate;
    };
    // The input stage at its handler's feedback (0.3 at R1 = 820 ohm) from its stored
    // bias, with more feedback, from far away, and at the highest main rates.
    const Case cases[] = {{0.3, -0.22347051, 44100.0}, {0.3, -0.22347051, 384000.0}, {1.2, 0.0, 96000.0},
                          {0.05, -0.5, 768000.0}, {0.0, -0.1, 48000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "k = " << c.biasFeedback << ", start " << c.start << ", " << c.rate << " Hz");
        TriodeStage<T> fast = makeInputStage<T>(c.biasFeedback, 1.0, -30.0, c.start, c.rate);
        TriodeStage<T> reference = fast;
        fast.settleAtZeroInput();
        settleByIteration(reference);

        EXPECT_NEAR(static_cast<double>(fast.biasShift), static_cast<double>(reference.biasShift),
                    iterationBand(reference.biasShift, reference.biasTrack));
        EXPECT_EQ(fast.biasShift, fast.biasRest);
        // At rest: zero input gives zero output, and the bias no longer moves.
        TriodeStage<T> probe = fast;
        EXPECT_NEAR(static_cast<double>(probe.processWithOffset(T(0))), 0.0, 4 * std::numeric_limits<T>::epsilon());
        EXPECT_EQ(probe.biasShift, fast.biasShift);
    }
}

TYPED_TEST(BiasSettlingTest, PhaseInverterHalfSettlesWhereThePassByPassLoopStops)
{
    using T = TypeParam;
    for (const double rate : {44100.0, 192000.0, 768000.0}) {
        SCOPED_TRACE(rate);
        PhaseInverterHalf<T> fast;
        fast.plateCurve = makeQuadraticCurve<T>(PhaseInverterPlateCurveA);
        fast.gridCurve = makeQuadraticCurve<T>(PhaseInverterGridCurveA);
        fast.biasFeedback = T(0.8);
        fast.gridSlope = T(1.5);
        fast.gridLimit = {T(0.004), T(0.006), T(0.005), T(250), T(0.002)};
        fast.biasShift = T(-0.0044693722);
        fast.biasRest = T(-0.0044693722);
        fast.biasTrack = static_cast<T>(onePoleCoefficient(10.0, rate));
        PhaseInverterHalf<T> reference = fast;
        fast.settleAtZeroInput();
        settleByIteration(reference);
        EXPECT_NEAR(static_cast<double>(fast.biasShift), static_cast<double>(reference.biasShift),
                    iterationBand(reference.biasShift, reference.biasTrack));
        EXPECT_NEAR(static_cast<double>(fast.process(T(0), T(0))), 0.0, 4 * std::numeric_limits<T>::epsilon());
    }
}

TYPED_TEST(BiasSettlingTest, WithoutTrackingTheBiasStaysAndOnlyTheOffsetIsSet)
{
    using T = TypeParam;
    TriodeStage<T> stage = makeInputStage<T>(0.3, 1.0, -30.0, -0.2, 48000.0);
    stage.biasTrack = T(0);
    stage.settleAtZeroInput();
    EXPECT_EQ(stage.biasShift, T(-0.2));
    EXPECT_NEAR(static_cast<double>(stage.processWithOffset(T(0))), 0.0, 4 * std::numeric_limits<T>::epsilon());
}

TEST(SmootherCoefficientTest, OnePoleIsThreeDecibelsDownAtItsFrequency)
{
    for (const double rate : {44100.0, 96000.0, 384000.0}) {
        for (const double f : {0.1, 10.0, 1000.0}) {
            const double c = onePoleCoefficient(f, rate);
            // y += (x - y) c: H(z) = c / (1 - (1 - c) / z).
            const std::complex<double> z = std::polar(1.0, 2.0 * std::numbers::pi * f / rate);
            const double gain = std::abs(c / (1.0 - (1.0 - c) / z));
            EXPECT_NEAR(gain, std::sqrt(0.5), 1e-9) << f << " Hz at " << rate;
        }
    }
    EXPECT_GT(onePoleCoefficient(10.0, 0.0), 0.0);
    EXPECT_TRUE(std::isfinite(onePoleCoefficient(10.0, -5.0)));
}

} // namespace
} // namespace keltor
