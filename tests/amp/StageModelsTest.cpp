/*
 * Exercises each amplifier stage model (triode, phase-inverter half, power valve, output curve, RC
 * section and the triode's coupling network) for both float and double samples. Most tests restate
 * a stage's formula inline from its public fields and demand the exact same result, so any change
 * in operation order inside a stage shows up as a mismatch. The coupling tests use a probe triode
 * whose curves are a single invertible parabola: its output is mapped back to the curve input and
 * a least-squares sine fit reads the linear gain of the coupling network alone.
 */
#include "dsp/amp/ChannelCurveSets.h"
#include "dsp/amp/OutputStageCurve.h"
#include "dsp/amp/PhaseInverterHalf.h"
#include "dsp/amp/PowerTubeStage.h"
#include "dsp/amp/RcSection.h"
#include "dsp/amp/StageCurves.h"
#include "dsp/amp/TriodeStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

namespace keltor {
namespace {

template <typename T>
class StageModelsTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(StageModelsTest, SampleTypes);

// Only the two curves are set from the shared tone-stack constants; every other field keeps its
// default, which the saturation test relies on.
template <typename T>
TriodeStage<T> makeToneStackTriode()
{
    TriodeStage<T> stage;
    stage.plateCurve = makeQuadraticCurve<T>(TriodePlateCurve);
    stage.gridCurve = makeQuadraticCurve<T>(TriodeGridCurve);
    return stage;
}

// The expected output and bias step are rebuilt from the fields: v = 0.4 + 0.35 × -0.1 = 0.365 for
// the first case, the grid curve is read at -v, and the bias moves toward r.
TYPED_TEST(StageModelsTest, TriodeStageInvertsThroughItsTwoCurvesAndTracksTheGridCurrent)
{
    using T = TypeParam;
    struct Case {
        double x;
        double gridSlope;
        double gridFloor;
    };
    // Positive input (plate side, grid branch negative: slope and floor cases) and negative input (grid side).
    const Case cases[] = {{0.4, 1.0, -30.0}, {0.4, 1.0, -0.2}, {-0.3, 1.0, -30.0}, {2.0, 0.5, -30.0}};
    for (const Case& c : cases) {
        TriodeStage<T> stage = makeToneStackTriode<T>();
        stage.biasFeedback = T(0.35);
        stage.gridSlope = static_cast<T>(c.gridSlope);
        stage.gridFloor = static_cast<T>(c.gridFloor);
        stage.biasShift = T(-0.1);
        stage.biasTrack = T(0.01);
        // The bias is copied before process() runs, because process() overwrites biasShift with
        // its tracked value.
        const T b = stage.biasShift;
        const T x = static_cast<T>(c.x);
        const T v = x + stage.biasFeedback * b;
        const T q = stage.gridCurve.evaluate(-v);
        const T saturation = stage.gridCurve.offsets[2];
        // A non-negative grid reading only loses the saturation offset; a negative one is scaled
        // by gridSlope and then held at or above gridFloor, which the second case reaches with a
        // floor of -0.2.
        const T r = q >= T(0) ? q - saturation : std::max(stage.gridSlope * q - saturation, stage.gridFloor);
        const T expected = v > T(0) ? -stage.plateCurve.evaluate(v) : q;

        EXPECT_EQ(stage.process(x), expected) << "x = " << c.x;
        // One-pole tracking: biasShift moves the fraction biasTrack of the way from its old value
        // to r on each sample.
        EXPECT_EQ(stage.biasShift, b + (r - b) * stage.biasTrack) << "x = " << c.x;
    }
}

TYPED_TEST(StageModelsTest, TriodeStageSaturatesTowardBothCurveLevels)
{
    using T = TypeParam;
    TriodeStage<T> stage = makeToneStackTriode<T>();
    // An input of ±100 lies beyond every threshold, so the output is the plate curve's level
    // negated on one side and the grid curve's level on the other.
    EXPECT_EQ(stage.process(T(100)), -stage.plateCurve.saturation());
    EXPECT_EQ(stage.process(T(-100)), stage.gridCurve.saturation());
    EXPECT_NEAR(static_cast<double>(stage.process(T(0))), 0.0, 1e-6);
}

TYPED_TEST(StageModelsTest, PhaseInverterHalfLimitsItsGridCurrent)
{
    using T = TypeParam;
    PhaseInverterHalf<T> half;
    half.plateCurve = makeQuadraticCurve<T>(PhaseInverterPlateCurveA);
    half.gridCurve = makeQuadraticCurve<T>(PhaseInverterGridCurveA);
    half.gridSlope = T(2);
    // The fields follow the soft-limit shape {knee, limit, level, curvature, shift}: shift 0.5 /
    // 250 = 0.002, knee 0.005 - 0.001 = 0.004, limit 0.004 + 0.002 = 0.006.
    half.gridLimit = {T(0.004), T(0.006), T(0.005), T(250), T(0.002)};
    // A tracking fraction of 1 makes biasShift take r in a single step, so the next check can
    // compare it exactly with the negated level.
    half.biasTrack = T(1);
    half.outputOffset = T(0.25);
    // Far on the plate side the grid branch is deep below zero: w >= limit, so r = -level.
    const T y = half.process(T(2), T(2));
    EXPECT_EQ(y, -half.plateCurve.saturation() + half.outputOffset);
    EXPECT_EQ(half.biasShift, -half.gridLimit.level);
    // Inputs sum: (x1, x2) and (x1 + x2, 0) give the same output from the same bias.
    PhaseInverterHalf<T> a = half;
    PhaseInverterHalf<T> b = half;
    EXPECT_EQ(a.process(T(-0.001), T(0.0004)), b.process(T(-0.001) + T(0.0004), T(0)));
}

TYPED_TEST(StageModelsTest, PowerValvesRestAtZeroForTheirBias)
{
    using T = TypeParam;
    for (const double bias : {0.0, -0.1200, -0.2071, -0.3001}) {
        PowerTubeStage<T> stage;
        stage.curve = makeQuadraticCurve<T>(PowerTubeCurve);
        stage.setBias(static_cast<T>(bias));
        // Without snapping, lane 0 already holds the new bias, so the bias never glides.
        EXPECT_EQ(stage.ramp.current[0], static_cast<T>(bias)) << "the bias takes effect at once";
        // Snapping brings the rest-offset lane to its target, after which a zero input gives
        // exactly zero.
        stage.ramp.snap();
        EXPECT_EQ(stage.process(T(0)), T(0)) << "bias " << bias;
        EXPECT_EQ(stage.process(T(0.05)) - stage.side(T(-0.05)), -(stage.side(T(-0.05)) - stage.side(T(0.05))));
    }
}

TYPED_TEST(StageModelsTest, PowerValveBiasJumpsWhileTheRestOffsetGlides)
{
    using T = TypeParam;
    PowerTubeStage<T> stage;
    stage.curve = makeQuadraticCurve<T>(PowerTubeCurve);
    // A nonzero ramp length is what lets a lane stay busy after setBias().
    stage.ramp.setLength(makeRampLength(T(10)));
    stage.setBias(T(-0.2071));
    EXPECT_FALSE(stage.ramp.isLaneBusy(0));
    EXPECT_TRUE(stage.ramp.isLaneBusy(1));
    // Lane 1 glides toward the negated rest output for the new bias, which cancels the stage's
    // standing output at zero input.
    EXPECT_EQ(stage.ramp.target[1], -stage.restOutput(T(-0.2071)));
}

TYPED_TEST(StageModelsTest, OutputStageCurveSaturatesAsymmetrically)
{
    using T = TypeParam;
    OutputStageCurve<T> curve{makeQuadraticCurve<T>(OutputStagePositiveCurve), makeQuadraticCurve<T>(OutputStageNegativeCurve)};
    EXPECT_NEAR(static_cast<double>(curve.apply(T(0))), 0.0, 1e-9);
    EXPECT_EQ(curve.apply(T(5)), T(0.03485));
    EXPECT_EQ(curve.apply(T(-5)), T(-0.03905));
    // A NaN fails every comparison and lands on the negative side's level, -0.03905.
    EXPECT_EQ(curve.apply(std::numeric_limits<T>::quiet_NaN()), T(-0.03905));
    EXPECT_NEAR(static_cast<double>(curve.apply(T(1e-5))), 1e-5, 1e-8);
    EXPECT_NEAR(static_cast<double>(curve.apply(T(-1e-5))), -1e-5, 1e-8);
}

// The curve as plainly written, each side the identity up to its knee and then its curve
// (the negative side's mirrored), against the tests on the input's bits: the same bits on
// both sides of every knee and threshold, on signed zeros, infinities and NaNs of either sign.
TYPED_TEST(StageModelsTest, OutputStageCurveGivesTheBitsOfItsPlainForm)
{
    using T = TypeParam;
    const OutputStageCurve<T> curve{makeQuadraticCurve<T>(OutputStagePositiveCurve),
                                    makeQuadraticCurve<T>(OutputStageNegativeCurve)};
    // Both +0 and -0 pass y >= 0 and sit below the knee, so each returns itself with its sign; a
    // NaN fails both tests and is sent through the negative curve.
    const auto plain = [&curve](T y) {
        if (y >= T(0)) {
            return y <= curve.positive.knee ? y : curve.positive.evaluate(y);
        }
        return -y <= curve.negative.knee ? y : -curve.negative.evaluate(-y);
    };
    constexpr T inf = std::numeric_limits<T>::infinity();
    std::vector<T> inputs = {T(0), inf, std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::denorm_min(),
                             std::numeric_limits<T>::max()};
    for (int k = 0; k <= 400; ++k) {
        inputs.push_back(T(0.1) * static_cast<T>(k) / T(400));
    }
    // Each side's knee and two thresholds are added with their neighbours one step either way; the
    // negation pass below carries the negative side's edges to negative inputs.
    for (const QuadraticCurve<T, 2>* side : {&curve.positive, &curve.negative}) {
        for (const T edge : {side->knee, side->thresholds[0], side->thresholds[1]}) {
            inputs.push_back(edge);
            inputs.push_back(std::nextafter(edge, -inf));
            inputs.push_back(std::nextafter(edge, inf));
        }
    }
    const std::size_t count = inputs.size();
    for (std::size_t i = 0; i < count; ++i) {
        inputs.push_back(-inputs[i]);
    }
    for (const T y : inputs) {
        EXPECT_EQ(bitsOf(curve.apply(y)), bitsOf(plain(y))) << "at " << y;
    }
}

TYPED_TEST(StageModelsTest, RcSectionRunsItsFirstOrderStep)
{
    using T = TypeParam;
    RcSection<T> section;
    // Targets are {a, b, c} = {-0.25, 0.5, 2}; the snap applies them at once so no glide affects
    // the first samples.
    section.coefficients.setTargets(std::array<T, 3>{T(-0.25), T(0.5), T(2)});
    section.coefficients.snap();
    T s = T(0);
    for (const T x : {T(1), T(0), T(-0.5), T(0.25)}) {
        // Reference step: t = x + s, s += a t, output b t + c s. For x = 1 from rest: t = 1, s =
        // -0.25, output 0.5 - 0.5 = 0.
        const T t = x + s;
        s = s + T(-0.25) * t;
        EXPECT_EQ(section.process(x), T(0.5) * t + T(2) * s);
    }
    EXPECT_EQ(section.state, s);
    section.clear();
    EXPECT_EQ(section.state, T(0));
}

// A stage whose curves are the parabola Q(g) = g - e g^2 with e = 1 / (2 * 1000), far
// from saturation: its output is y = -(v + e v |v|) for curve input v, which the
// measurement inverts, so the stage shows its linear coupling network.
constexpr double kProbeVertex = 1e3;
// e = 0.5 / 1000 = 0.0005, the square-term weight of the probe parabola.
constexpr double kProbeSquare = 0.5 / kProbeVertex;

template <typename T>
TriodeStage<T> makeLinearProbe()
{
    const double vertex = kProbeVertex;
    const double curvature = -kProbeSquare;
    const QuadraticCurveConstants<3> line = {0.0,
                                             {vertex, 0.0, 0.0, 0.0, 0.0, 1.0},
                                             {vertex, 2 * vertex, 3 * vertex},
                                             {vertex, vertex, 3 * vertex},
                                             {curvature, curvature, curvature},
                                             {0.5 * vertex, 0.5 * vertex, 0.5 * vertex}};
    TriodeStage<T> stage;
    // Plate and grid sides are built from the same constants, so both signs of input bend in the
    // same way.
    stage.plateCurve = makeQuadraticCurve<T>(line);
    stage.gridCurve = makeQuadraticCurve<T>(line);
    return stage;
}

// The curve input v behind a probe output y.
double probeInput(double y)
{
    // The root of the quadratic is chosen by the sign of y; both branches give v = 0 at y = 0, so
    // the inverse is continuous there.
    return y <= 0.0 ? (1.0 - std::sqrt(1.0 + 4.0 * kProbeSquare * y)) / (2.0 * kProbeSquare)
                    : (-1.0 + std::sqrt(1.0 - 4.0 * kProbeSquare * y)) / (2.0 * kProbeSquare);
}

// Amplitude of a probe stage's coupling network for a sine of frequency f, from a
// least-squares fit of sine, cosine and constant after the transient.
template <typename T>
double measuredGain(TriodeStage<T> stage, double f, double fs)
{
    // At 96 kHz the first 9600 samples (100 ms) are left for the transient and the next 19200 (200
    // ms) are fitted.
    const int settle = static_cast<int>(fs / 10);
    const int length = static_cast<int>(fs / 5);
    // m accumulates the normal matrix (sum of basis products) and r the projections of the
    // inverted output onto sine, cosine and constant.
    double m[3][3] = {};
    double r[3] = {};
    for (int n = 0; n < settle + length; ++n) {
        const double phase = 2.0 * std::numbers::pi * f * n / fs;
        const double y = probeInput(static_cast<double>(stage.process(static_cast<T>(std::sin(phase)))));
        if (n >= settle) {
            const double basis[3] = {std::sin(phase), std::cos(phase), 1.0};
            for (int i = 0; i < 3; ++i) {
                r[i] += basis[i] * y;
                for (int j = 0; j < 3; ++j) {
                    m[i][j] += basis[i] * basis[j];
                }
            }
        }
    }
    // Cramer's rule on the 3 x 3 normal equations.
    auto det = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double d = det(m);
    double coefficients[2];
    // Only the sine and cosine weights are solved for; the constant soaks up any offset but is not
    // needed for the amplitude.
    for (int k = 0; k < 2; ++k) {
        double a[3][3];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                a[i][j] = j == k ? r[i] : m[i][j];
            }
        }
        coefficients[k] = det(a) / d;
    }
    return std::hypot(coefficients[0], coefficients[1]);
}

TYPED_TEST(StageModelsTest, CouplingIsTheLowCutShelfOfItsParts)
{
    using T = TypeParam;
    const double fs = 96000.0;
    TriodeStage<T> stage = makeLinearProbe<T>();
    stage.resistanceB = T(820);
    stage.sampleRate = static_cast<T>(fs);
    stage.updateCoupling(T(6.8e-7), T(0.67));
    stage.coupling.snap();
    const double tolerance = sizeof(T) == sizeof(float) ? 2e-3 : 1e-4;
    // Corner 2924.6 rad/s (465.5 Hz); 1 - rho = 0.74085 at DC, 1 far above the corner.
    const double dcGain = 1.0 - 0.67 * 820.0 / 2120.0;
    EXPECT_NEAR(dcGain, 0.74085, 1e-5);
    // 2120 / (1300 × 820 × 6.8e-7) = 2120 / 0.72488 ≈ 2924.6 rad/s.
    const double corner = 2120.0 / (1300.0 * 820.0 * 6.8e-7);
    EXPECT_NEAR(corner, 2924.6, 0.1);
    // The expected value is the shelf magnitude |dc + jω/ωc| / |1 + jω/ωc| at 20 Hz, well below
    // the corner.
    EXPECT_NEAR(measuredGain(stage, 20.0, fs), std::abs(std::complex<double>(dcGain, 20.0 * 2 * std::numbers::pi / corner)) /
                                                   std::abs(std::complex<double>(1.0, 20.0 * 2 * std::numbers::pi / corner)),
                tolerance);
    // Prewarped at the corner, the digital response there equals the analogue one.
    const double atCorner = std::abs(std::complex<double>(dcGain, 1.0)) / std::abs(std::complex<double>(1.0, 1.0));
    EXPECT_NEAR(measuredGain(stage, corner / (2 * std::numbers::pi), fs), atCorner, tolerance);
    // At 20 kHz the shelf is close to 1, and the check uses five times the usual tolerance.
    EXPECT_NEAR(measuredGain(stage, 20000.0, fs), 1.0, 5 * tolerance);
}

TYPED_TEST(StageModelsTest, CouplingWithoutCapacitorIsAFlatDivider)
{
    using T = TypeParam;
    TriodeStage<T> stage = makeLinearProbe<T>();
    stage.resistanceB = T(820);
    // No capacitor and no sample rate are given, so the gain is the flat 0.74085 at every
    // frequency checked.
    stage.updateDividerCoupling(T(0.67));
    stage.coupling.snap();
    const double tolerance = sizeof(T) == sizeof(float) ? 2e-4 : 1e-5;
    for (const double f : {20.0, 1000.0, 15000.0}) {
        EXPECT_NEAR(measuredGain(stage, f, 48000.0), 0.74085, tolerance) << f << " Hz";
    }
}

TYPED_TEST(StageModelsTest, CouplingWithoutGainOrRateIsFlat)
{
    using T = TypeParam;
    TriodeStage<T> stage;
    stage.resistanceB = T(820);
    // With no sample rate set, updateCoupling leaves every target at zero.
    stage.updateCoupling(T(6.8e-7), T(0.67));
    EXPECT_EQ(stage.coupling.target, (std::array<T, 3>{}));
    stage.sampleRate = T(48000);
    stage.updateCoupling(T(6.8e-7), T(0));
    // With a rate but zero gain, the targets become {-1, 0, 0}.
    EXPECT_EQ(stage.coupling.target, (std::array<T, 3>{T(-1), T(0), T(0)}));
}

} // namespace
} // namespace keltor
