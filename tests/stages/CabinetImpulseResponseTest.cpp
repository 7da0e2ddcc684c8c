// The built-in cabinet impulse responses against their reference values, in both rate
// families: first taps, tap sums, largest taps, the energy and stop band of the full-rate
// kernels and the response of both paths; and the table formats.
#include "StageTestSupport.h"

#include "dsp/stages/CabinetImpulseResponses.h"
#include "dsp/stages/CabinetSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace keltor::test {
namespace {

// One frequency of the combined cabinet response and the level in dB it must come within kAboutDb
// of.
struct ResponsePoint {
    double hz;
    double db;
};

// Figures for one rate family: the first eight taps of each band, each band's tap sum, and the
// position and value of the full-rate band's largest-magnitude tap; postRate turns hertz into
// angles for that family.
struct FamilyFigures {
    CabinetFamily family;
    double postRate;
    std::array<double, 8> fullFirst;
    std::array<double, 8> eighthFirst;
    double fullSum;
    double eighthSum;
    std::size_t fullPeakIndex;
    double fullPeak;
};

// The first taps and the full-rate peak are compared with EXPECT_EQ, so each literal here must
// convert to exactly the double stored in the tables.
const FamilyFigures kFamilies[] = {
    {CabinetFamily::Rate48000, 48000.0,
     {0.0509175, -0.0152598, -0.0849068, -0.0867782, -0.0104533, 0.0735402, 0.131749, 0.161517},
     {1.40927, -0.594346, 0.253109, -0.307237, -0.662914, 0.125524, -0.215937, 0.0102821}, 0.000446878, 0.125047, 17,
     0.28571},
    {CabinetFamily::Rate44100, 44100.0,
     {0.0548303, -0.00978916, -0.102708, -0.103145, -0.0113386, 0.0892995, 0.176076, 0.202366},
     {1.3977, -0.607967, 0.355858, -0.676241, -0.338034, 0.0188847, -0.184287, 0.106572}, -0.000282433, 0.0376464,
     11, -0.306207},
};

// Both paths, with gain 8 counted on the eighth-rate path, in both families.
const ResponsePoint kResponsePoints[] = {{100.0, 15.0}, {200.0, 20.0}, {500.0, 22.0},  {1000.0, 21.0}, {3000.0, 5.0},
                                         {4000.0, 5.0}, {5000.0, 5.0}, {8000.0, -15.0}, {12000.0, -19.0}};
// Allowed distance, in dB, between the computed response and each reference point.
constexpr double kAboutDb = 1.0;

// Copies kCabinetTaps taps of one band into a vector, so the tests can use iterators, sizes and
// std::max_element.
std::vector<double> tapsOf(CabinetFamily family, CabinetBand band)
{
    const double* taps = cabinetIrTables<double>(family, band).taps;
    return std::vector<double>(taps, taps + kCabinetTaps);
}

// Σ taps[n]·e^(−jωn·stride)
std::complex<double> responseAt(const std::vector<double>& taps, double omega, int stride = 1)
{
    std::complex<double> sum{};
    for (std::size_t n = 0; n < taps.size(); ++n) {
        // With stride 8, tap n acts at a delay of 8n samples, as the eighth-rate kernel does once
        // zero-stuffed to the full rate, so omega stays a full-rate angle.
        sum += taps[n] * std::polar(1.0, -omega * static_cast<double>(stride) * static_cast<double>(n));
    }
    return sum;
}

// The two low-pass cascades of the eighth-rate path at angle ω.
std::complex<double> lowPassPair(double omega)
{
    // The cascade is designed at 48000 whichever family the caller is checking.
    CabinetSimulator<double> cabinet;
    cabinet.designLowPass(48000.0);
    const std::complex<double> z = std::polar(1.0, -omega);
    std::complex<double> h = 1.0;
    // Multiplies the responses of every section in order, with z = e^(−jω) as the one-sample
    // delay; the result is both cascades in series.
    for (const BiquadSection<double>& s : cabinet.getSections()) {
        h *= (s.b0 + s.b1 * z + s.b2 * z * z) / (1.0 + s.a1 * z + s.a2 * z * z);
    }
    return h;
}

TEST(CabinetImpulseResponseTest, FirstTapsSumsAndLargestTapsHoldTheirReferenceValues)
{
    for (const FamilyFigures& f : kFamilies) {
        const auto full = tapsOf(f.family, CabinetBand::FullRate);
        const auto eighth = tapsOf(f.family, CabinetBand::EighthRate);
        // Exact equality for the first eight taps of each band; the sums below allow 5e-10 for the
        // order of additions.
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(full[i], f.fullFirst[i]) << f.postRate << " full tap " << i;
            EXPECT_EQ(eighth[i], f.eighthFirst[i]) << f.postRate << " eighth tap " << i;
        }
        double fullSum = 0.0;
        double eighthSum = 0.0;
        for (std::size_t i = 0; i < kCabinetTaps; ++i) {
            fullSum += full[i];
            eighthSum += eighth[i];
        }
        EXPECT_NEAR(fullSum, f.fullSum, 5e-10) << f.postRate;
        EXPECT_NEAR(eighthSum, f.eighthSum, 5e-10) << f.postRate;

        auto byMagnitude = [](double a, double b) { return std::abs(a) < std::abs(b); };
        const auto fullPeak = std::max_element(full.begin(), full.end(), byMagnitude);
        EXPECT_EQ(static_cast<std::size_t>(fullPeak - full.begin()), f.fullPeakIndex) << f.postRate;
        EXPECT_EQ(*fullPeak, f.fullPeak) << f.postRate;
        const auto eighthPeak = std::max_element(eighth.begin(), eighth.end(), byMagnitude);
        // The eighth-rate kernel's largest-magnitude tap must be its first.
        EXPECT_EQ(eighthPeak - eighth.begin(), 0) << f.postRate;
    }
}

TEST(CabinetImpulseResponseTest, FullRateKernelsAreShortAndSilentBelowOneKilohertz)
{
    for (const FamilyFigures& f : kFamilies) {
        const auto full = tapsOf(f.family, CabinetBand::FullRate);
        double head = 0.0;
        double total = 0.0;
        for (std::size_t i = 0; i < kCabinetTaps; ++i) {
            total += full[i] * full[i];
            // Energy in the first 128 taps against the whole kernel; over 99% must lie there.
            if (i < 128) {
                head += full[i] * full[i];
            }
        }
        EXPECT_GT(head / total, 0.99) << f.postRate;
        double loudest = 0.0;
        // Checks 201 points, from 0 to 1000 Hz in 5 Hz steps; every one must stay below −60 dB,
        // leaving that range to the eighth-rate path.
        for (double hz = 0.0; hz <= 1000.0; hz += 5.0) {
            loudest = std::max(loudest, std::abs(responseAt(full, 2.0 * std::numbers::pi * hz / f.postRate)));
        }
        EXPECT_LT(decibels(loudest), -60.0) << f.postRate;
    }
}

TEST(CabinetImpulseResponseTest, BothPathsGiveTheReferenceResponse)
{
    for (const FamilyFigures& f : kFamilies) {
        const auto full = tapsOf(f.family, CabinetBand::FullRate);
        const auto eighth = tapsOf(f.family, CabinetBand::EighthRate);
        for (const ResponsePoint& p : kResponsePoints) {
            const double omega = 2.0 * std::numbers::pi * p.hz / f.postRate;
            // Combined response: the full-rate kernel, plus the eighth-rate kernel at stride 8
            // times its gain of 8 and the two low-pass cascades around it.
            const std::complex<double> both =
                responseAt(full, omega) + 8.0 * lowPassPair(omega) * responseAt(eighth, omega, 8);
            EXPECT_NEAR(decibels(std::abs(both)), p.db, kAboutDb) << f.postRate << " Hz family, " << p.hz << " Hz";
        }
    }
}

TEST(CabinetImpulseResponseTest, SpectraAreTheTransformsOfTheirTaps)
{
    for (const FamilyFigures& f : kFamilies) {
        for (CabinetBand band : {CabinetBand::FullRate, CabinetBand::EighthRate}) {
            const CabinetKernelPair<double> pair = cabinetIrTables<double>(f.family, band);
            const std::vector<double> taps(pair.taps, pair.taps + kCabinetTaps);
            // |X[0]| + 1 makes the DC check relative for large sums, with a floor of 1e-12 when
            // the sum is near zero.
            const double scale = std::abs(responseAt(taps, 0.0)) + 1.0;
            // Packed: X[0], X[N/2], then Re and Im of X[1] ... X[N/2 − 1]; every 5th bin.
            EXPECT_NEAR(pair.spectrum[0], responseAt(taps, 0.0).real(), 1e-12 * scale);
            // X[N/2] is real because e^(−jπn) is ±1, so it can occupy a single slot of the packed
            // array.
            EXPECT_NEAR(pair.spectrum[1], responseAt(taps, std::numbers::pi).real(), 1e-10);
            // Checks k = 1, 6, 11 and so on; bin k's real and imaginary parts sit at slots 2k and
            // 2k + 1.
            for (std::size_t k = 1; k < kCabinetFftSize / 2; k += 5) {
                const std::complex<double> x =
                    responseAt(taps, 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(kCabinetFftSize));
                EXPECT_NEAR(pair.spectrum[2 * k], x.real(), 1e-10) << k;
                EXPECT_NEAR(pair.spectrum[2 * k + 1], x.imag(), 1e-10) << k;
            }
        }
    }
}

TEST(CabinetImpulseResponseTest, SinglePrecisionTablesHoldTheDoubleValuesRounded)
{
    for (const FamilyFigures& f : kFamilies) {
        for (CabinetBand band : {CabinetBand::FullRate, CabinetBand::EighthRate}) {
            const CabinetKernelPair<double> wide = cabinetIrTables<double>(f.family, band);
            const CabinetKernelPair<float> narrow = cabinetIrTables<float>(f.family, band);
            // All kCabinetFftSize packed values, then every tap, must equal the double value cast
            // to float; ASSERT stops at the first mismatch.
            for (std::size_t i = 0; i < kCabinetFftSize; ++i) {
                ASSERT_EQ(narrow.spectrum[i], static_cast<float>(wide.spectrum[i])) << i;
            }
            for (std::size_t i = 0; i < kCabinetTaps; ++i) {
                ASSERT_EQ(narrow.taps[i], static_cast<float>(wide.taps[i])) << i;
            }
        }
    }
}

} // namespace
} // namespace keltor::test
