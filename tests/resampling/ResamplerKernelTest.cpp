// Every generated kernel against its reference values: lengths, tap sums,
// symmetry, pass-band ripple, the -1/-3/-6 (or -10.9/-40) dB points, stop-band levels,
// known taps and the minimum-phase peak positions (= latencies). Frequencies nu are
// fractions of the Nyquist frequency of the lower rate; a kernel of factor L sees nu at
// nu*pi/L of its own rate. A transition point holds when the crossing, measured both
// relative to the DC gain and absolutely, rounds to the reference frequency.
#include "dsp/stages/ResamplerFirTables.h"
#include "dsp/stages/ResamplerLatencyTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace keltor {
namespace {

// Empty fixture; every test runs once for float and once for double.
template <typename T>
class ResamplerKernelTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(ResamplerKernelTest, SampleTypes);

// Evaluates the frequency response at w = nu*pi/factor, so nu = 1 is the lower rate's Nyquist.
// With factor 2, nu = 1 gives w = pi/2. A response of exactly zero gives -inf dB.
double magnitudeDb(const std::vector<double>& taps, int factor, double nu)
{
    const double w = nu * M_PI / factor;
    std::complex<double> sum = 0.0;
    for (std::size_t n = 0; n < taps.size(); ++n) {
        sum += taps[n] * std::polar(1.0, -w * static_cast<double>(n));
    }
    return 20.0 * std::log10(std::abs(sum));
}

// Takes the maximum over 4001 evenly spaced points, both ends included.
double maxDb(const std::vector<double>& taps, int factor, double from, double to)
{
    double worst = -1e9;
    const int steps = 4000;
    for (int i = 0; i <= steps; ++i) {
        worst = std::max(worst, magnitudeDb(taps, factor, from + (to - from) * i / steps));
    }
    return worst;
}

// First nu in [0.8, 1.2] where the response (minus referenceDb) falls below levelDb.
double crossing(const std::vector<double>& taps, int factor, double levelDb, double referenceDb)
{
    // Bisection assumes the response lies above the level at 0.8 and below it at 1.2, with a
    // single crossing between. Sixty halvings shrink the 0.4-wide interval far below double
    // precision.
    double lo = 0.8;
    double hi = 1.2;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (magnitudeDb(taps, factor, mid) - referenceDb < levelDb ? hi : lo) = mid;
    }
    return 0.5 * (lo + hi);
}

struct TransitionPoint {
    double levelDb;
    double nu;
    double halfUnit; // half a unit of the reference frequency's last digit
};

// Pass-band sums, ripple limits, transition points and stop-band limits for one group of stages,
// with separate figures for linear and minimum phase.
struct GroupFigures {
    double linearSum;
    double linearSumTolerance;
    double minimumSum;
    double minimumSumTolerance;
    double rippleLinearDb;
    double rippleMinimumDb;
    std::vector<TransitionPoint> points;
    std::vector<std::pair<double, double>> stopLinear;  // (from nu, below dB)
    std::vector<std::pair<double, double>> stopMinimum; // (from nu, below dB)
};

const GroupFigures& interpolationFigures()
{
    // Figures for the interpolation stages 0 to 2 (see checkKernel).
    static const GroupFigures figures{0.995421, 5e-7, 1.005, 5e-4, 0.09, 0.16,
        {{-1.0, 0.89, 0.005}, {-3.0, 0.91, 0.005}, {-6.0, 0.935, 0.0005}},
        {{1.0, -33.0}, {1.2, -37.0}}, {{1.0, -30.0}, {1.2, -37.0}}};
    return figures;
}

const GroupFigures& decimationFigures()
{
    // Figures for the decimation stages 3 to 6.
    static const GroupFigures figures{0.997673, 5e-7, 0.9977, 5e-5, 0.025, 0.025,
        {{-1.0, 0.90, 0.005}, {-3.0, 0.936, 0.0005}, {-40.0, 1.1, 0.05}},
        {{1.2, -76.0}}, {{1.2, -76.0}}};
    return figures;
}

template <typename T>
std::vector<double> asDouble(const T* data, int n)
{
    return std::vector<double>(data, data + n);
}

template <typename T>
void checkKernel(int stage, bool minimumPhase)
{
    const ResamplerKernelPair<T> pair = resamplerFirTables<T>(stage);
    const ResamplerStage& info = kResamplerStages[static_cast<std::size_t>(stage)];
    const GroupFigures& fig = stage < 3 ? interpolationFigures() : decimationFigures();
    const int p = pair.taps;
    const int factor = info.factor;
    ASSERT_EQ(p, info.taps);
    const std::vector<double> taps = asDouble(minimumPhase ? pair.minimumTaps : pair.linearTaps, p);
    const char* name = minimumPhase ? "minimum" : "linear";
    SCOPED_TRACE(::testing::Message() << "stage " << stage << ", " << name << " phase");

    double sum = 0.0;
    for (const double v : taps) {
        sum += v;
    }
    // Float tables get extra slack for rounding in the tap sum; double tables get none.
    const double singleSlack = std::is_same_v<T, float> ? 2e-6 : 0.0;
    EXPECT_NEAR(sum, minimumPhase ? fig.minimumSum : fig.linearSum,
                (minimumPhase ? fig.minimumSumTolerance : fig.linearSumTolerance) + singleSlack);

    // The response at nu = 0 equals the tap sum, so the pass band is measured against it.
    const double dcDb = 20.0 * std::log10(sum);
    const double ripple = minimumPhase ? fig.rippleMinimumDb : fig.rippleLinearDb;
    // 401 points across nu in [0, 0.8].
    for (int i = 0; i <= 400; ++i) {
        const double nu = 0.8 * i / 400;
        ASSERT_LE(std::abs(magnitudeDb(taps, factor, nu) - dcDb), ripple) << "pass band at " << nu;
    }
    for (const TransitionPoint& point : fig.points) {
        EXPECT_NEAR(crossing(taps, factor, point.levelDb, dcDb), point.nu, point.halfUnit) << point.levelDb << " dB, relative";
        EXPECT_NEAR(crossing(taps, factor, point.levelDb, 0.0), point.nu, point.halfUnit) << point.levelDb << " dB, absolute";
    }
    for (const auto& [from, limit] : minimumPhase ? fig.stopMinimum : fig.stopLinear) {
        // Each stop band runs from its start up to nu = factor, which is w = pi, the kernel's own
        // Nyquist.
        EXPECT_LT(maxDb(taps, factor, from, factor), limit) << "stop band from " << from;
    }
    if (stage >= 3) {
        EXPECT_NEAR(magnitudeDb(taps, factor, 1.0), -10.9, 0.05) << "at 1.0";
        EXPECT_NEAR(maxDb(taps, factor, 1.3, factor), -84.0, 0.5) << "stop band from 1.3";
    }

    // Largest tap: the centre (linear) or the tabulated minimum-phase latency.
    int peak = 0;
    // Uses strict >, so when two taps tie, the first one counts as the peak.
    for (int i = 1; i < p; ++i) {
        if (std::abs(taps[static_cast<std::size_t>(i)]) > std::abs(taps[static_cast<std::size_t>(peak)])) {
            peak = i;
        }
    }
    EXPECT_EQ(static_cast<float>(peak), minimumPhase ? info.latencyMinimum : info.latencyLinear);

    if (!minimumPhase) {
        // For p = 64 the centre is 31. Taps 0 to 62 must mirror around it, and tap 63 must be
        // zero, so an odd-length symmetric kernel sits in an even-length table.
        const int centre = p / 2 - 1;
        for (int k = 1; k <= centre; ++k) {
            ASSERT_EQ(taps[static_cast<std::size_t>(centre - k)], taps[static_cast<std::size_t>(centre + k)]) << "symmetry at " << k;
        }
        EXPECT_EQ(taps[static_cast<std::size_t>(p - 1)], 0.0);
    }

    // Each spectrum table is the DFT (e^-j) of its taps zero-padded to 2P, packed.
    const T* spectrum = minimumPhase ? pair.minimumSpectrum : pair.linearSpectrum;
    // The bins checked include 0 and p, the two real-only bins packed into slots 0 and 1.
    const int n = 2 * p;
    const double tolerance = std::is_same_v<T, float> ? 1e-5 : 1e-12;
    for (int k : {0, 1, 7, p / 2, p - 1, p}) {
        std::complex<double> x = 0.0;
        for (int j = 0; j < p; ++j) {
            x += taps[static_cast<std::size_t>(j)] * std::polar(1.0, -2.0 * M_PI * ((static_cast<long>(j) * k) % n) / n);
        }
        if (k == 0) {
            EXPECT_NEAR(spectrum[0], x.real(), tolerance);
        } else if (k == p) {
            EXPECT_NEAR(spectrum[1], x.real(), tolerance);
        } else {
            EXPECT_NEAR(spectrum[2 * k], x.real(), tolerance) << "bin " << k;
            EXPECT_NEAR(spectrum[2 * k + 1], x.imag(), tolerance) << "bin " << k;
        }
    }
}

TYPED_TEST(ResamplerKernelTest, EveryKernelMeetsItsFigures)
{
    // Seven stages: 0 to 2 interpolate, 3 to 6 decimate.
    for (int stage = 0; stage < 7; ++stage) {
        for (const bool minimumPhase : {false, true}) {
            checkKernel<TypeParam>(stage, minimumPhase);
        }
    }
}

// Known taps, to nine decimals (half a unit of the 9th decimal; the single-
// precision set holds them rounded to float).
struct KnownTaps {
    int stage;
    bool minimumPhase;
    // Index of the first tap in values.
    int first;
    std::vector<double> values;
};

TYPED_TEST(ResamplerKernelTest, KnownTapsHoldToNineDecimals)
{
    using T = TypeParam;
    const std::vector<KnownTaps> known{
        {0, false, 24, {-0.031724789, 0.029611705, 0.052969822, -0.03163484, -0.098941339, 0.03266759, 0.31296669,
                        0.471789183, 0.31296669, 0.03266759, -0.098941339, -0.03163484, 0.052969822, 0.029611705,
                        -0.031724789, -0.027282088}},
        {6, false, 29, {0.015714503, 0.316641813, 0.48397787, 0.316641813, 0.015714503}},
        {0, true, 0, {0.092992813, 0.273409509, 0.412232898, 0.336612169, 0.066341534, -0.15527641, -0.132777246,
                      0.041312614}},
    };
    constexpr bool single = std::is_same_v<T, float>;
    // Float taps are checked relative to their magnitude, and double taps absolutely.
    const double tolerance = single ? 6e-8 : 5e-10;
    for (const KnownTaps& row : known) {
        const ResamplerKernelPair<T> pair = resamplerFirTables<T>(row.stage);
        const T* taps = row.minimumPhase ? pair.minimumTaps : pair.linearTaps;
        for (std::size_t i = 0; i < row.values.size(); ++i) {
            const double expected = row.values[i];
            EXPECT_NEAR(taps[static_cast<std::size_t>(row.first) + i], expected, tolerance * (single ? std::abs(expected) : 1.0))
                << "stage " << row.stage << " tap " << row.first + static_cast<int>(i);
        }
    }
}

TEST(ResamplerLatencyTable, EqualsTheStageTable)
{
    // The latency table holds (linear, minimum) pairs for stages 3 to 6, in that order.
    const int decimationStages[] = {3, 4, 5, 6};
    for (int i = 0; i < 4; ++i) {
        const ResamplerStage& stage = kResamplerStages[static_cast<std::size_t>(decimationStages[i])];
        EXPECT_EQ(kResamplerLatencyTable[static_cast<std::size_t>(2 * i)], stage.latencyLinear);
        EXPECT_EQ(kResamplerLatencyTable[static_cast<std::size_t>(2 * i + 1)], stage.latencyMinimum);
        EXPECT_EQ(resamplerDecimationLatency(stage.factor, true), stage.latencyMinimum);
        EXPECT_EQ(resamplerDecimationLatency(stage.factor, false), stage.latencyLinear);
        // The linear latency is taps/2 - 1, the centre index that checkKernel finds as the peak.
        EXPECT_EQ(stage.latencyLinear, static_cast<float>(stage.taps / 2 - 1));
    }
}

} // namespace
} // namespace keltor
