/*
 * Checks the damped bilinear designers against fixed reference lanes and against the analogue
 * transfer functions they discretise. A lane array holds the integrator gains first and the taps
 * after them. laneResponse turns it back into a z-domain response through integratorResponse, so
 * most tests compare that response with H(s) at the z that zForS assigns to s. Other tests pin
 * down the order-6 denominator algebra, the prewarp frequency, how the numerator and the tap scale
 * reach the lanes, finite output at unusable rates, and the closed low-order forms against the
 * general transform.
 */
#include "NetworkResponse.h"
#include "ReferenceValue.h"
#include "dsp/networks/DampedBilinear.h"
#include "dsp/networks/LowOrderBilinear.h"
#include "dsp/networks/VolumeNetworkTransfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace keltor::test {
namespace {

// One fixed set of mixer parts, so every test builds the same order-5 and order-6 transfer
// functions.
constexpr MixerParts kParts{22e-9, 22e-9, 4.7e-9, 470e-12, 470e3, 470e3, 1e6, 1e6};
constexpr double kRates[] = {44100, 96000, 176400, 352800, 768000};
constexpr double kFrequencies[] = {10, 100, 1000, 5000, 15000, 20000};

TransferFunction<double, 5> order5()
{
    // Rebuilt on each call. Tests that compare designs from separate calls rely on equal arguments
    // giving equal coefficients.
    return mixerNetworkCoefficients<double>(kParts, 0.998, 0.0, 34000);
}

TransferFunction<double, 6> order6()
{
    return ch2NetworkCoefficients<double>(kParts, 0.998, 1.0, 40000);
}

// Evaluates a lane array as a digital response: the first order lanes become the integrator gains
// and the rest become the taps. For example, ten order-5 lanes give five gains and five taps.
template <std::size_t N>
Complex laneResponse(const std::array<double, N>& lanes, std::size_t order, Complex z)
{
    std::vector<double> gains;
    std::vector<double> taps;
    splitLanes(lanes, order, gains, taps);
    return integratorResponse(gains, taps, z);
}

TEST(DampedBilinear, ReferenceDesigns)
{
    // Tap scale 63 at 176.4 kHz. The three-argument form picks its own prewarp and damping, which
    // the DC and Nyquist test expects to be 5 kHz and r = 0.001.
    const auto lanes5 = dampedBilinear5(order5(), 176400, 63);
    expectLanes<double>(lanes5,
                        std::array<const char*, 10>{"-1.16305", "0.570729", "0.0420796", "7.37111e-4", "1.66769e-4",
                                                    "-16.2915", "-45.5160", "-49.5122", "-28.9436", "-9.84239"},
                        "order 5");
    // The first six expected lanes equal the gains checked alone in the next test, because they
    // come from the denominator only. The last six carry the numerator at tap scale 0.86*63.
    const auto lanes6 = dampedBilinear6(order6(), 176400, 5000, 0.86 * 63, 0.001);
    expectLanes<double>(lanes6,
                        std::array<const char*, 12>{"-1.35273", "0.730911", "0.109321", "0.0271723", "8.83771e-4",
                                                    "1.76399e-4", "3.39949e-3", "-1.17634", "-3.86982", "-14.2972",
                                                    "-26.7321", "-18.4833"},
                        "order 6");
}

// The denominator half of the order-6 form on its own: the gains of the known design,
// their running products, and the expansion behind them. Substituting 1/s = alpha + beta*q
// into the denominator must give d0 times the denominator the network realises,
// 1 - (G0 + G1)*q - ... - (G4 + G5)*q^5 - G5*q^6, at any q.
TEST(DampedBilinear, DenominatorTermsOfTheOrderSixForm)
{
    const auto a = order6().a;
    const auto terms = dampedBilinearTerms6(a, 176400, 5000, 0.001);
    expectLanes<double>(terms.gains,
                        std::array<const char*, 6>{"-1.35273", "0.730911", "0.109321", "0.0271723", "8.83771e-4",
                                                   "1.76399e-4"},
                        "order 6 gains");
    double product = 1.0;
    for (std::size_t k = 0; k < 6; ++k) {
        product *= terms.gains[k];
        EXPECT_NEAR(terms.products[k], product, 1e-12 * std::fabs(product)) << k;
    }
    const double w = 2.0 * std::numbers::pi * 5000.0;
    // Worked: w = 2*pi*5000 is about 31416 rad/s and w/(2*176400) is about 0.08905, so t is about
    // 0.08929. That makes beta = 2t/w about 5.68e-6, and alpha, damped by r = 0.001, is 1.001
    // times half of beta.
    const double t = std::tan(w / (2.0 * 176400.0));
    EXPECT_NEAR(terms.alpha, 1.001 * t / w, 1e-15 * t / w);
    EXPECT_NEAR(terms.beta, 2.0 * t / w, 1e-15 * t / w);
    // The points lie at zero, on both sides of the real axis and off it. At q = 0 the check
    // reduces to d0 being the denominator evaluated at 1/s = alpha.
    for (const Complex q : {Complex(0.0), Complex(0.5), Complex(-2.0), Complex(0.3, 1.1)}) {
        Complex substituted = 0.0;
        for (std::size_t k = 0; k <= 6; ++k) {
            // a is in ascending powers of s, so summing a[k]*(1/s)^(6-k) gives the denominator
            // divided by s^6, written in 1/s.
            substituted += a[k] * std::pow(terms.alpha + terms.beta * q, static_cast<int>(6 - k));
        }
        const auto& g = terms.products;
        Complex realised = 1.0 - g[5] * std::pow(q, 6);
        for (std::size_t j = 1; j <= 5; ++j) {
            realised -= (g[j - 1] + g[j]) * std::pow(q, static_cast<int>(j));
        }
        realised *= terms.d0;
        EXPECT_LT(std::abs(substituted - realised), 1e-9 * std::abs(substituted)) << q;
    }
}

// The lanes realise H(s) exactly at the z that the damped map assigns to s; with r = 0
// that is the plain bilinear transform.
TEST(DampedBilinear, LanesAreTheImageOfTheTransferFunction)
{
    // r = 0.001 is the damped map and r = 0 the plain bilinear transform. The unit tap scale
    // leaves H(s) unscaled, so the lanes must reproduce it directly.
    for (const double r : {0.001, 0.0}) {
        for (const double fs : kRates) {
            const Prewarp warp = prewarp(5000, fs);
            const auto lanes5 = dampedBilinear<5>(order5(), fs, 5000, r, 1.0);
            const auto lanes6 = dampedBilinear<6>(order6(), fs, 5000, r, 1.0);
            for (const double f : kFrequencies) {
                const Complex s = jOmega(f);
                const Complex z = zForS(s, warp.w, warp.t, r);
                const Complex h5 = analogueResponse(order5(), s);
                const Complex h6 = analogueResponse(order6(), s);
                // Adding 1 to |H| holds points where the response is small to an absolute 1e-9
                // instead of an unreachable relative bound.
                EXPECT_LT(std::abs(laneResponse(lanes5, 5, z) - h5), 1e-9 * (1 + std::abs(h5))) << fs << " " << f;
                EXPECT_LT(std::abs(laneResponse(lanes6, 6, z) - h6), 1e-9 * (1 + std::abs(h6))) << fs << " " << f;
            }
        }
    }
}

// No DC (H(0) = 0), and at the Nyquist frequency the damping keeps the response at
// H(w / (r*t)), a finite real point, instead of H(infinity).
TEST(DampedBilinear, DcAndNyquist)
{
    for (const double fs : kRates) {
        const Prewarp warp = prewarp(5000, fs);
        const auto lanes = dampedBilinear5(order5(), fs, 1.0);
        // z = 1 is DC. The lanes must give exactly zero there, not merely a small value.
        EXPECT_EQ(laneResponse(lanes, 5, 1.0), Complex(0.0));
        const Complex nyquist = laneResponse(lanes, 5, -1.0);
        // At z = -1 the damped map gives the real s = w/(r*t) with r = 0.001. For example, at 44.1
        // kHz t = tan(pi*5000/44100) is about 0.372, so s is about 8.4e7: far above the audio band
        // but finite.
        const Complex expected = analogueResponse(order5(), warp.w / (0.001 * warp.t));
        EXPECT_LT(std::abs(nyquist - expected), 1e-7 * std::abs(expected)) << fs;
    }
}

TEST(DampedBilinear, PrewarpBoundBindsOnlyBelowTenKilohertz)
{
    // At 10500 Hz, 0.96*pi*fs (about 31667) still exceeds 2*pi*5000 (about 31416), so the 5 kHz
    // value stands. At 10000 Hz the expected 3.0159...*fs equals 0.96*pi*fs, about 30159, which is
    // the lower of the two.
    EXPECT_DOUBLE_EQ(prewarp(5000, 44100).w, 31415.926535897932);
    EXPECT_DOUBLE_EQ(prewarp(5000, 10500).w, 31415.926535897932);
    EXPECT_DOUBLE_EQ(prewarp(5000, 10000).w, 3.015928947446201 * 10000);
    EXPECT_TRUE(matchesReference(prewarp(5000, 352800).w, "31415.93"));
    // t = tan(w/(2*fs)) = tan(pi*5000/352800), about tan(0.04452), which is about 0.04455.
    EXPECT_TRUE(matchesReference(prewarp(5000, 352800).t, "0.04455315"));
}

// Silent numerators give zero taps and the gains of the full denominator; the tap
// scale reaches only the taps.
TEST(DampedBilinear, TapsCarryTheNumeratorAndTheScale)
{
    auto silent = order5();
    silent.b = {};
    const auto loaded = dampedBilinear5(order5(), 96000, 63);
    const auto quiet = dampedBilinear5(silent, 96000, 63);
    const auto scaled = dampedBilinear5(order5(), 96000, 2.5 * 63);
    for (std::size_t k = 0; k < 5; ++k) {
        // Gains depend only on the denominator and must match bit for bit. Taps scale linearly, so
        // 2.5 times the tap scale gives 2.5 times each tap.
        EXPECT_EQ(quiet[k], loaded[k]);
        EXPECT_EQ(quiet[5 + k], 0.0);
        EXPECT_EQ(scaled[k], loaded[k]);
        EXPECT_NEAR(scaled[5 + k], 2.5 * loaded[5 + k], 1e-12 * std::fabs(loaded[5 + k]));
    }
}

TEST(DampedBilinear, RatesOfZeroOrBelowStayFinite)
{
    // A zero, negative or NaN rate must not produce Inf or NaN in any lane.
    for (const double fs : {0.0, -1.0, std::nan("")}) {
        for (const double v : dampedBilinear6(order6(), fs, 5000, 54, 0.001)) {
            EXPECT_TRUE(std::isfinite(v)) << fs;
        }
    }
}

// The closed forms of orders 2 and 3 are the general transform; the order-3 form with
// a DC term realises its H(s); the order-4 form equals the general one whenever its
// voicing terms (in a2 and b2) vanish, and departs from it otherwise.
TEST(LowOrderBilinear, ClosedFormsMatchTheGeneralTransform)
{
    // b[0] = 0 in h2, h3 and h4, so they have no DC response. h3Dc has b[0] = 0.25 over a[0] = 1,
    // a DC gain of 0.25. h4 has a[2] = b[2] = 0, the case where the closed order-4 form must
    // match.
    TransferFunction<double, 2> h2{{1, 0.0229, 5.04e-7}, {0, 0.011, 1.65e-9}};
    TransferFunction<double, 3> h3{{1, 0.0217, 2.69e-6, 3.53e-12}, {0, 0.0103, 2.29e-6, 5.14e-13}};
    TransferFunction<double, 3> h3Dc{{1, 6.28e-4, 6.75e-8, 1.33e-14}, {0.25, 2.43e-4, 5.91e-8, 1.33e-14}};
    TransferFunction<double, 4> h4{{1, 0.0254, 0.0, 6.8e-9, 1.01e-14}, {0, 0.011, 0.0, 5.72e-9, 1.29e-15}};
    for (const double fs : kRates) {
        const Prewarp warp = prewarp(5000, fs);
        const auto closed2 = dampedBilinearOrder2(h2, 7.0, warp);
        const auto general2 = dampedBilinear<2>(h2, fs, 5000, 0.001, 7.0);
        const auto closed3 = dampedBilinearOrder3(h3, 7.0, warp);
        const auto general3 = dampedBilinear<3>(h3, fs, 5000, 0.001, 7.0);
        const auto closed4 = dampedBilinearOrder4(h4, 7.0, warp);
        const auto general4 = dampedBilinear<4>(h4, fs, 5000, 0.001, 7.0);
        // Orders 2, 3 and 4 give 4, 6 and 8 lanes, twice the order.
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(closed2[k], general2[k], 1e-9 * std::fabs(general2[k])) << fs << " lane " << k;
        }
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_NEAR(closed3[k], general3[k], 1e-9 * std::fabs(general3[k])) << fs << " lane " << k;
        }
        for (std::size_t k = 0; k < 8; ++k) {
            EXPECT_NEAR(closed4[k], general4[k], 1e-9 * std::fabs(general4[k])) << fs << " lane " << k;
        }
        const auto dc = dampedBilinearOrder3WithDc(h3Dc, 7.0, warp);
        for (const double f : {0.0, 100.0, 10000.0}) {
            const Complex s = jOmega(f);
            // The lanes carry the tap scale 7, so the analogue reference is scaled to match. At f
            // = 0 the reference is 7*0.25 = 1.75.
            const Complex expected = 7.0 * analogueResponse(h3Dc, s);
            const Complex actual = laneResponse(dc, 3, zForS(s, warp.w, warp.t, 0.001));
            EXPECT_LT(std::abs(actual - expected), 1e-9 * std::abs(expected)) << fs << " " << f;
        }
    }
    auto voiced = h4;
    voiced.a[2] = 3.4e-5;
    voiced.b[2] = 2.8e-5;
    const Prewarp warp = prewarp(5000, 48000);
    const auto closed = dampedBilinearOrder4(voiced, 1.0, warp);
    const auto general = dampedBilinear<4>(voiced, 48000, 5000, 0.001, 1.0);
    // Only lane 1 is checked. A relative departure over 1e-6 shows that the closed order-4 form
    // stops equalling the general one once a2 and b2 are nonzero.
    EXPECT_GT(std::fabs(closed[1] - general[1]), 1e-6 * std::fabs(general[1]));
}

} // namespace
} // namespace keltor::test
