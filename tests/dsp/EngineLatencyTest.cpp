// The latency the engine reports, from its real resamplers: the samples the host is told
// at every supported rate, Up Sampling and SRC Phase, and a tone burst through the whole
// engine (the probe effect in the amplifier's slot) arriving where the linear-phase
// latency says.
#include "EngineProbe.h"
#include "processor/LatencyInSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace keltor::test {
namespace {

struct LatencyRow {
    int32_t rate;
    int32_t upSampling;
    uint32_t minimumPhase; // samples the host is told
    uint32_t linearPhase;
};

// Cabinet on (the Cabinet Sim default). Worked out by hand in single precision, as the
// set-up sums and the processor converts: e.g. 44100 Hz "352.8/384kHz" is (10 + 19)/352800 s
// or (127 + 127)/352800 s, 3.625 or 31.75 samples; 96000 Hz "352.8/384kHz" is ×4 (5 or 63)
// and ÷8 (19 or 127) at 384 kHz, then ×2 (4 or 31) at 96 kHz: 10 or 78.5 samples. At
// 88200 Hz the single-precision sum for "352.8/384kHz" lands just below 10 samples, which
// minimum phase truncates to 9.
constexpr LatencyRow kCabinetOn[] = {
    {44100, 0, 0, 0},     {44100, 1, 2, 31},    {44100, 2, 3, 32},    {44100, 3, 3, 32},
    {48000, 0, 0, 0},     {48000, 1, 2, 31},    {48000, 2, 3, 32},    {48000, 3, 3, 32},
    {88200, 0, 8, 62},    {88200, 1, 8, 62},    {88200, 2, 9, 78},    {88200, 3, 9, 79},
    {96000, 0, 8, 62},    {96000, 1, 8, 62},    {96000, 2, 9, 78},    {96000, 3, 10, 79},
    {176400, 0, 18, 126}, {176400, 1, 18, 126}, {176400, 2, 18, 126}, {176400, 3, 19, 142},
    {192000, 0, 18, 126}, {192000, 1, 18, 126}, {192000, 2, 18, 126}, {192000, 3, 19, 142},
    {352800, 0, 38, 254}, {352800, 1, 38, 254}, {352800, 2, 38, 254}, {352800, 3, 38, 254},
    {384000, 0, 38, 254}, {384000, 1, 38, 254}, {384000, 2, 38, 254}, {384000, 3, 38, 254},
    {705600, 0, 76, 510}, {705600, 1, 76, 510}, {705600, 2, 76, 510}, {705600, 3, 76, 510},
    {768000, 0, 76, 510}, {768000, 1, 76, 510}, {768000, 2, 76, 510}, {768000, 3, 76, 510},
};

// Cabinet off: the decimation mirrors the interpolation (twice Resampler 1's delay) and
// nothing runs at the host rate's own band.
constexpr LatencyRow kCabinetOff[] = {
    {44100, 1, 2, 31}, {44100, 3, 2, 32}, {96000, 0, 0, 0}, {96000, 2, 2, 31}, {192000, 3, 2, 31}, {384000, 3, 0, 0},
};

template <typename T>
class EngineLatencyTest : public ::testing::Test {};

TYPED_TEST_SUITE(EngineLatencyTest, SampleTypes);

TYPED_TEST(EngineLatencyTest, ReportedForEveryRateUpSamplingAndSrcPhase)
{
    using T = TypeParam;
    for (const bool cabinetOn : {true, false}) {
        const auto rows = cabinetOn ? std::vector<LatencyRow>(std::begin(kCabinetOn), std::end(kCabinetOn))
                                    : std::vector<LatencyRow>(std::begin(kCabinetOff), std::end(kCabinetOff));
        for (const LatencyRow& row : rows) {
            for (const bool linearPhase : {false, true}) {
                EngineHarness<T> harness;
                harness.set(CabinetSim, cabinetOn ? 1.0 : 0.0);
                harness.set(UpSampling, row.upSampling);
                harness.set(SrcPhase, linearPhase ? 1.0 : 0.0);
                harness.setUp(row.rate, 256);
                const uint32_t expected = linearPhase ? row.linearPhase : row.minimumPhase;
                EXPECT_EQ(latencyInSamples(row.rate, harness.engine.getLatencySeconds(), linearPhase), expected)
                    << row.rate << " Hz, Up Sampling " << row.upSampling << (linearPhase ? ", linear" : ", minimum")
                    << (cabinetOn ? ", cabinet on" : ", cabinet off");
            }
        }
    }
}

// A structural change on the audio thread sets the resamplers up anew with their delay.
TYPED_TEST(EngineLatencyTest, FollowsUpSamplingAndSrcPhaseChangedWhilePlaying)
{
    using T = TypeParam;
    EngineHarness<T> harness;
    harness.setUp(96000, 256);
    const auto tone = constantBlock<T>(256, T(0.5));
    for (const LatencyRow& row : kCabinetOn) {
        if (row.rate != 96000) {
            continue;
        }
        for (const bool linearPhase : {true, false}) {
            harness.set(UpSampling, row.upSampling);
            harness.set(SrcPhase, linearPhase ? 1.0 : 0.0);
            for (int32_t b = 0; b < 10; ++b) {
                harness.runMono(tone); // through the change fade
            }
            ASSERT_EQ(harness.engine.engineFlags & EngineFlags::StructuralPending, 0U);
            const uint32_t expected = linearPhase ? row.linearPhase : row.minimumPhase;
            EXPECT_EQ(latencyInSamples(96000, harness.engine.getLatencySeconds(), linearPhase), expected)
                << "Up Sampling " << row.upSampling << (linearPhase ? ", linear" : ", minimum");
        }
    }
}

// Group delay in samples of a second-order section at angle w.
double groupDelay(const BiquadSection<double>& s, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> b = s.b0 + s.b1 * z1 + s.b2 * z2;
    const std::complex<double> bk = s.b1 * z1 + 2.0 * s.b2 * z2;
    const std::complex<double> a = 1.0 + s.a1 * z1 + s.a2 * z2;
    const std::complex<double> ak = s.a1 * z1 + 2.0 * s.a2 * z2;
    return (bk / b).real() - (ak / a).real();
}

// Centre of energy of a block, in samples.
template <typename T>
double energyCentre(const std::vector<T>& x)
{
    double weighted = 0.0;
    double energy = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double e = static_cast<double>(x[i]) * static_cast<double>(x[i]);
        weighted += e * static_cast<double>(i);
        energy += e;
    }
    return weighted / energy;
}

// A 2 ms Hann-windowed 5 kHz burst (well inside every pass band and clear of the DC
// blocker) through the linear-phase engine in blocks of varying length. Its centre of
// energy moves by the reported latency plus the output interpolator's post-filter, whose
// group delay at 5 kHz the latency leaves out.
TYPED_TEST(EngineLatencyTest, ToneBurstArrivesWhereTheLinearPhaseLatencySays)
{
    using T = TypeParam;
    constexpr double kBurstHertz = 5000.0;
    const int32_t blocks[] = {256, 31, 100, 7, 1, 128, 99};
    for (const LatencyRow& row : kCabinetOn) {
        EngineHarness<T> harness(true);
        harness.isolateEnginePath();
        harness.set(UpSampling, row.upSampling);
        harness.set(SrcPhase, 1.0);
        harness.setUp(row.rate, 256);
        const double latency = static_cast<double>(row.rate) * static_cast<double>(harness.engine.getLatencySeconds());
        double postFilterDelay = 0.0;
        const auto& output = harness.engine.outputUpsampler;
        if (output.isActive()) {
            const BiquadSection<T>& f = output.lowPass();
            const BiquadSection<double> section{f.b0, f.b1, f.b2, f.a1, f.a2, 0.0, 0.0};
            postFilterDelay = groupDelay(section, 2.0 * std::numbers::pi * kBurstHertz / row.rate);
        }

        const auto width = static_cast<int32_t>(0.002 * row.rate);
        const int32_t start = 64;
        const auto length = static_cast<std::size_t>(start + width + static_cast<int32_t>(latency) + 1024);
        std::vector<T> x(length, T(0));
        for (int32_t i = 0; i < width; ++i) {
            const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (i + 0.5) / width);
            const double tone = std::sin(2.0 * std::numbers::pi * kBurstHertz * i / row.rate);
            x[static_cast<std::size_t>(start + i)] = static_cast<T>(0.8 * window * tone);
        }
        std::vector<T> y(length, T(0));
        std::size_t position = 0;
        for (std::size_t b = 0; position < length; ++b) {
            const auto count = std::min(static_cast<std::size_t>(blocks[b % std::size(blocks)]), length - position);
            harness.runBlock(x.data() + position, nullptr, y.data() + position, nullptr, static_cast<int32_t>(count));
            position += count;
        }
        const double measured = energyCentre(y) - energyCentre(x);
        EXPECT_NEAR(measured, latency + postFilterDelay, 0.02)
            << row.rate << " Hz, Up Sampling " << row.upSampling << ", post-filter " << postFilterDelay;
        // The host is told the rounded linear-phase figure of the table.
        EXPECT_EQ(latencyInSamples(row.rate, harness.engine.getLatencySeconds(), true), row.linearPhase);
    }
}

} // namespace
} // namespace keltor::test
