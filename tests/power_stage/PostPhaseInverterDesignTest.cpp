/*
 * Checks the network after the phase inverter for sides A and B. postPhaseInverterTransfer gives
 * ascending numerator and denominator polynomials of degree five, and postPhaseInverterGain gives
 * the side's gain; both are compared with reference values. designPostPhaseInverterNetwork turns a
 * side's parts and sample rate into ten lanes, checked against reference lanes and against the
 * analogue response read back through the prewarped map in NetworkResponse.h. Edge tests cover
 * equal sides, R34, swapped loop scalars, very low frequency, low or missing sample rates, zero
 * volume, an unknown presence type and zero grid stoppers.
 */
#include "LaneExpectations.h"
#include "NetworkResponse.h"
#include "ReferencePostPhaseInverterParts.h"

#include "dsp/amp/PostPhaseInverterDesign.h"

#include <gtest/gtest.h>

#include <numbers>

namespace keltor {
namespace {

using test::Complex;
using test::referencePostPhaseInverterParts;

// The parts as a float build holds them (members of T), handed to the design in double.
template <typename T>
PostPhaseInverterParts heldAs(PostPhaseInverterParts p)
{
    // Each listed part goes through T and back, so a float run designs from the exact values a
    // float build would hold. presenceType is not in the list.
    for (double* v : {&p.r17, &p.r20, &p.r21, &p.vr8, &p.r18, &p.r22, &p.r25, &p.ppiVolume, &p.c14, &p.c16, &p.r23,
                      &p.r24, &p.r34, &p.r35, &p.c15, &p.loopScalarA, &p.loopScalarB}) {
        *v = static_cast<double>(static_cast<T>(*v));
    }
    return p;
}

struct NetworkReference {
    PostPhaseInverterSide side;
    double gain;
    std::vector<double> denominator;
    std::vector<double> numerator;
    std::vector<double> lanes;
};

const std::vector<NetworkReference>& references()
{
    // Lanes 0..4 are the integrator gains and lanes 5..9 the taps, the split the response helpers
    // use with order 5, first tap 5 and five taps. The two sides' gains nearly agree, while their
    // taps differ.
    static const std::vector<NetworkReference> table = {
        {PostPhaseInverterSide::A,
         24.0,
         {1, 0.0109359456, 2.98239624e-5, 1.85435087e-10, 2.8767604e-16, 1.07703664e-22},
         {0, 0.11616, 6.73481323e-4, 2.34323827e-9, 1.52566516e-15, 0},
         {-1.01256829, 1.85989416, 0.372079418, 0.00104043516, 0.000259526382, 0.646208938, -8.28960232, -14.4843682,
          -22.5694412, -10.6177174}},
        {PostPhaseInverterSide::B,
         31.0243902,
         {1, 0.010935814, 2.98226279e-5, 1.8036975e-10, 2.78503917e-16, 1.0203505e-22},
         {0, 0.150158049, 8.70517983e-4, 2.95063578e-9, 1.96241915e-15, 0},
         {-1.01596628, 1.86779987, 0.380526616, 0.00104046916, 0.000259529504, 0.708740189, -10.976816, -18.7970315,
          -29.1737621, -13.7255071}},
    };
    return table;
}

TEST(PostPhaseInverterTransferTest, MatchesTheReferenceDesign)
{
    for (const NetworkReference& ref : references()) {
        const PostPhaseInverterParts parts = referencePostPhaseInverterParts();
        test::expectRelativelyNear(postPhaseInverterGain(ref.side, parts), ref.gain, 5e-9, "gain");
        const PostPhaseInverterPolynomials h = postPhaseInverterTransfer(ref.side, parts);
        for (std::size_t k = 0; k < 6; ++k) {
            // Numerator tolerances scale with magnitude, so the s^0 and s^5 entries, listed as 0,
            // must come out exactly zero. Every listed denominator entry is positive, so those
            // need no fabs.
            EXPECT_NEAR(h.denominator[k], ref.denominator[k], 6e-8 * ref.denominator[k]) << "D s^" << k;
            EXPECT_NEAR(h.numerator[k], ref.numerator[k], 6e-8 * std::fabs(ref.numerator[k])) << "N s^" << k;
        }
    }
}

template <typename T>
class PostPhaseInverterDesignTest : public ::testing::Test {};
TYPED_TEST_SUITE(PostPhaseInverterDesignTest, test::SampleTypes);

TYPED_TEST(PostPhaseInverterDesignTest, LanesMatchTheReferenceDesign)
{
    for (const NetworkReference& ref : references()) {
        const PostPhaseInverterParts parts = heldAs<TypeParam>(referencePostPhaseInverterParts());
        const auto design = designPostPhaseInverterNetwork<TypeParam>(ref.side, parts, 352800.0);
        ASSERT_TRUE(design.lanesValid);
        test::expectLanesNear<TypeParam>(design.lanes, ref.lanes);
    }
}

TYPED_TEST(PostPhaseInverterDesignTest, KeepsTheFifthOrderTermInBothBuilds)
{
    // Products of ohms and farads near 1e-42 would underflow in single precision; the
    // design in double keeps the s^5 term, which the lanes' response at high frequency shows.
    const PostPhaseInverterParts parts = heldAs<TypeParam>(referencePostPhaseInverterParts());
    const auto design = designPostPhaseInverterNetwork<TypeParam>(PostPhaseInverterSide::A, parts, 352800.0);
    const PostPhaseInverterPolynomials h = postPhaseInverterTransfer(PostPhaseInverterSide::A, parts);
    const std::vector<double> d(h.denominator.c.begin(), h.denominator.c.end());
    const std::vector<double> n(h.numerator.c.begin(), h.numerator.c.end());
    for (const double f : {1000.0, 20000.0, 60000.0}) {
        const Complex s(0.0, 2.0 * std::numbers::pi * f);
        const Complex expected = test::polynomialAt(n, s) / test::polynomialAt(d, s);
        // The arguments are order 5, taps from lane 5, five taps, an 8000 Hz prewarp at 352800 Hz
        // and zero damping. With zero damping the map reduces to the plain prewarped bilinear one.
        const Complex got = test::impliedAnalogueResponse(test::asDoubles(design.lanes), 5, 5, 5, 8000.0, 352800.0,
                                                          0.0, f);
        EXPECT_LT(std::abs(got - expected), 1e-3 * std::abs(expected)) << f << " Hz";
    }
}

TEST(PostPhaseInverterDesignEdgeTest, EqualSidesStillGiveDifferentNetworks)
{
    PostPhaseInverterParts parts = referencePostPhaseInverterParts();
    parts.loopScalarA = parts.loopScalarB = 0.9;
    parts.r25 = parts.r22;
    const auto a = designPostPhaseInverterNetwork<double>(PostPhaseInverterSide::A, parts, 352800.0);
    const auto b = designPostPhaseInverterNetwork<double>(PostPhaseInverterSide::B, parts, 352800.0);
    // The same circuit, but with the gain constants 1.06 apart.
    for (std::size_t k = 0; k < 5; ++k) {
        // The gain lanes 0..4 must match to 1e-12. In the next loop, B's taps 5..9 must be 1.06
        // times A's.
        EXPECT_NEAR(b.lanes[k], a.lanes[k], 1e-12 * std::fabs(a.lanes[k]));
    }
    for (std::size_t k = 5; k < 10; ++k) {
        EXPECT_NEAR(b.lanes[k], 1.06 * a.lanes[k], 1e-9 * std::fabs(a.lanes[k]));
    }
    // Unequal plate loads: the 13 k and 43 k resistances sit on opposite sides.
    parts.r23 = 470000;
    const auto a2 = designPostPhaseInverterNetwork<double>(PostPhaseInverterSide::A, parts, 352800.0);
    const auto b2 = designPostPhaseInverterNetwork<double>(PostPhaseInverterSide::B, parts, 352800.0);
    EXPECT_GT(std::fabs(a2.lanes[1] - b2.lanes[1]), 1e-6);
}

TEST(PostPhaseInverterDesignEdgeTest, R34ChangesBothNetworksAndSwappedScalarsSwapTheCapacitances)
{
    const PostPhaseInverterParts base = referencePostPhaseInverterParts();
    PostPhaseInverterParts stopper = base;
    stopper.r34 = 10000;
    for (const auto side : {PostPhaseInverterSide::A, PostPhaseInverterSide::B}) {
        const auto d0 = postPhaseInverterTransfer(side, base).denominator;
        const auto d1 = postPhaseInverterTransfer(side, stopper).denominator;
        EXPECT_GT(d1[1], d0[1]); // the driven side's input time constant grows
    }
    PostPhaseInverterParts swapped = base;
    // After the swap, the side-A circuit's driven and far inputs trade places. Its bridge equals
    // C15 times the scalar now held in loopScalarB, which is the original loopScalarA.
    std::swap(swapped.loopScalarA, swapped.loopScalarB);
    const PostPhaseInverterCircuit before = postPhaseInverterCircuit(PostPhaseInverterSide::A, base);
    const PostPhaseInverterCircuit after = postPhaseInverterCircuit(PostPhaseInverterSide::A, swapped);
    EXPECT_DOUBLE_EQ(after.drivenInput, before.farInput);
    EXPECT_DOUBLE_EQ(after.farInput, before.drivenInput);
    EXPECT_DOUBLE_EQ(after.bridge, base.c15 * base.loopScalarA);
}

TEST(PostPhaseInverterDesignEdgeTest, RisesAsGainTimesCouplingTimeConstantAtLowFrequency)
{
    const PostPhaseInverterParts parts = referencePostPhaseInverterParts();
    for (const auto side : {PostPhaseInverterSide::A, PostPhaseInverterSide::B}) {
        const auto design = designPostPhaseInverterNetwork<double>(side, parts, 352800.0);
        // At 0.01 Hz the response should be almost purely imaginary: gain times the coupling time
        // constant times 2*pi*f. The time constant is C14*R23 for side A and C16*R24 for side B.
        const double f = 0.01;
        const Complex h = test::impliedAnalogueResponse(test::asDoubles(design.lanes), 5, 5, 5, 8000.0, 352800.0, 0.0, f);
        const double tau = side == PostPhaseInverterSide::A ? parts.c14 * parts.r23 : parts.c16 * parts.r24;
        const double expected = postPhaseInverterGain(side, parts) * tau * 2.0 * std::numbers::pi * f;
        EXPECT_NEAR(h.imag(), expected, 1e-4 * expected);
        EXPECT_LT(std::fabs(h.real()), 1e-3 * expected);
    }
}

TEST(PostPhaseInverterDesignEdgeTest, LowRatesPrewarpBelowNyquistAndNoRateKeepsTheBank)
{
    const PostPhaseInverterParts parts = referencePostPhaseInverterParts();
    const PostPhaseInverterPolynomials h = postPhaseInverterTransfer(PostPhaseInverterSide::A, parts);
    const std::vector<double> d(h.denominator.c.begin(), h.denominator.c.end());
    const std::vector<double> n(h.numerator.c.begin(), h.numerator.c.end());
    for (const double fs : {16000.0, 16666.0, 17000.0}) {
        // Below 16666.67 Hz the prewarp is 0.96*pi*fs; the response then matches at that angle.
        const double prewarpHz = std::min(8000.0, 0.48 * fs);
        const auto design = designPostPhaseInverterNetwork<double>(PostPhaseInverterSide::A, parts, fs);
        ASSERT_TRUE(design.lanesValid);
        const Complex s(0.0, 2.0 * std::numbers::pi * prewarpHz);
        const Complex got =
            test::integratorNetworkResponse(test::asDoubles(design.lanes), 5, 5, 5,
                                            std::polar(1.0, 2.0 * std::numbers::pi * prewarpHz / fs));
        const Complex expected = test::polynomialAt(n, s) / test::polynomialAt(d, s);
        EXPECT_LT(std::abs(got - expected), 1e-6 * std::abs(expected)) << fs;
    }
    // A zero or negative rate marks the lanes invalid instead of designing them.
    for (const double fs : {0.0, -48000.0}) {
        EXPECT_FALSE(designPostPhaseInverterNetwork<float>(PostPhaseInverterSide::B, parts, fs).lanesValid);
    }
}

TEST(PostPhaseInverterDesignEdgeTest, SilentAtZeroVolumeAndPlainGainForUnknownPresenceType)
{
    PostPhaseInverterParts parts = referencePostPhaseInverterParts();
    // With ppiVolume at zero, every tap lane must be exactly 0.0, not merely small.
    parts.ppiVolume = 0.0;
    const auto silent = designPostPhaseInverterNetwork<double>(PostPhaseInverterSide::A, parts, 352800.0);
    ASSERT_TRUE(silent.lanesValid);
    for (std::size_t k = 5; k < 10; ++k) {
        EXPECT_EQ(silent.lanes[k], 0.0);
    }
    parts = referencePostPhaseInverterParts();
    parts.presenceType = 2;
    // Presence type 2 expects side A's gain over a denominator of exactly 1000.
    EXPECT_DOUBLE_EQ(postPhaseInverterGain(PostPhaseInverterSide::A, parts), 82000 * 1.4769895470383274 * 0.5 / 1000.0);
    parts.presenceType = 1; // R18 = 4700 as the shunt
    // m = 1000 + 0.1 * (10470 + 100000 in parallel with 4700). Since 100000 * 4700 / 104700 is
    // about 4489.0, m is about 2495.9.
    const double m = 1000.0 + 0.1 * (470 + 10000 + 100000.0 * 4700 / 104700);
    EXPECT_DOUBLE_EQ(postPhaseInverterGain(PostPhaseInverterSide::B, parts), 100000 * 1.5656089198606271 * 0.5 / m);
}

TEST(PostPhaseInverterDesignEdgeTest, GridStopperAtZeroHangsTheInputBranchOnTheGrid)
{
    PostPhaseInverterParts parts = referencePostPhaseInverterParts();
    parts.r34 = 0.0;
    parts.r35 = 0.0;
    const auto design = designPostPhaseInverterNetwork<float>(PostPhaseInverterSide::A, parts, 705600.0);
    ASSERT_TRUE(design.lanesValid);
    for (const float lane : design.lanes) {
        EXPECT_TRUE(std::isfinite(lane));
    }
}

} // namespace
} // namespace keltor
