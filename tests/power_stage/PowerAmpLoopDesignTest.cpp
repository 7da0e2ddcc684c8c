/*
 * Checks the power-amp loop design against tabulated reference coefficients, against the analogue
 * response implied by its lanes, and at edge inputs. referenceParts builds one part set per
 * presence type, and references() holds the expected A, B1 and B2 polynomials and loop scalars for
 * each. The typed tests first round every continuous part through the sample type with heldAs, so
 * float and double designs are judged on the inputs they would really hold. The edge tests compare
 * designs or closed-loop responses built from slightly altered copies of the reference parts.
 */
#include "LaneExpectations.h"
#include "NetworkResponse.h"

#include "dsp/amp/PowerAmpLoopDesign.h"

#include <gtest/gtest.h>

#include <numbers>

namespace keltor {
namespace {

using test::Complex;

// The reference design of the loop: default parts, presence rotation and PPI Volume 0.5,
// damping 1, Attenuator "Bypass".
PowerAmpLoopParts referenceParts(int32_t presenceType)
{
    // Only presenceType differs between the two reference designs; VR8 stays 5000 ohm for both.
    PowerAmpLoopParts p;
    p.presenceType = presenceType;
    p.presenceRotation = 0.5;
    p.ppiVolume = 0.5;
    p.r17 = 470;
    p.r18 = 4700;
    p.r20 = 10000;
    p.r21 = 100000;
    p.r22 = 82000;
    p.r23 = 220000;
    p.r24 = 220000;
    p.r25 = 100000;
    p.vr8 = 5000;
    p.c12 = 100e-9;
    p.c14 = 22e-9;
    p.c16 = 22e-9;
    p.attenuatorStep = 0;
    p.damping = 1.0;
    return p;
}

template <typename T>
PowerAmpLoopParts heldAs(PowerAmpLoopParts p)
{
    // Rounds each continuous part through T and back; presenceType and attenuatorStep are integers
    // and pass through unchanged.
    for (double* v : {&p.presenceRotation, &p.ppiVolume, &p.r17, &p.r18, &p.r20, &p.r21, &p.r22, &p.r23, &p.r24,
                      &p.r25, &p.vr8, &p.c12, &p.c14, &p.c16, &p.damping}) {
        *v = static_cast<double>(static_cast<T>(*v));
    }
    return p;
}

// One row per presence type: A is the shared denominator with a[0] = 1, B1 and B2 are the two
// outputs' numerators, each from s^0 to s^6.
struct LoopReference {
    int32_t presenceType;
    std::vector<double> a;
    std::vector<double> b1;
    std::vector<double> b2;
    double loopScalarA;
    double loopScalarB;
};

const std::vector<LoopReference>& references()
{
    // Rows are stored in presenceType order, but each test reads the type from the row rather than
    // from its index.
    static const std::vector<LoopReference> table = {
        {0,
         {1, 7.5053890e-3, 4.9599682e-6, 1.3437483e-8, 3.1312390e-12, 1.1228741e-16, 6.7111031e-23},
         {-5.2115588e-1, -5.0230623e-3, -3.3045720e-6, -9.0505775e-9, -1.9946124e-12, -8.0393673e-17, -3.9577409e-23},
         {-1.6522811e-1, -3.1779337e-3, -2.0741059e-6, -5.7897641e-9, -1.1497509e-12, -5.6686865e-17, -1.9111501e-23},
         0.86587534,
         0.90030432},
        {1,
         {1, 7.7962619e-3, 7.1566108e-6, 1.4293822e-8, 7.0596676e-12, 2.6813322e-16, 1.7515169e-22},
         {-5.1657852e-1, -5.0703200e-3, -4.3991636e-6, -9.3699110e-9, -4.0185208e-12, -1.7613537e-16, -9.5547383e-23},
         {-1.5724839e-1, -3.0441108e-3, -2.3495363e-6, -5.7099382e-9, -1.7580177e-12, -1.0775281e-16, -3.6377013e-23},
         0.86903679,
         0.90265424},
    };
    return table;
}

// Reference coefficients, given to eight digits.
void expectPolynomial(const Polynomial<6>& got, const std::vector<double>& expected, const char* what)
{
    // The tolerance is relative, 6e-8 of the expected coefficient, matching its eight digits; an
    // expected value of exactly 0 would demand an exact match.
    for (std::size_t k = 0; k < 7; ++k) {
        EXPECT_NEAR(got[k], expected[k], 6e-8 * std::fabs(expected[k])) << what << " s^" << k;
    }
}

TEST(PowerAmpLoopTransferTest, MatchesTheReferenceDesignForBothPresenceTypes)
{
    for (const LoopReference& ref : references()) {
        const PowerAmpLoopParts parts = referenceParts(ref.presenceType);
        const PowerAmpLoopTransfer loop = powerAmpLoopTransfer(parts);
        ASSERT_TRUE(loop.known);
        expectPolynomial(loop.a, ref.a, "A");
        expectPolynomial(loop.b1, ref.b1, "B1");
        expectPolynomial(loop.b2, ref.b2, "B2");
        const PowerAmpLoopScalars scalars = powerAmpLoopScalars(parts);
        EXPECT_NEAR(scalars.a, ref.loopScalarA, 6e-9);
        EXPECT_NEAR(scalars.b, ref.loopScalarB, 6e-9);
        // The same forward gain is expected for both presence types, because the gain does not
        // depend on the presence parts (see ForwardGainIsLinearInR22AndR25Only).
        EXPECT_NEAR(phaseInverterForwardGain(parts), 20.380634, 6e-7);
    }
}

template <typename T>
class PowerAmpLoopDesignTest : public ::testing::Test {};
// Each test below runs once per type listed in test::SampleTypes.
TYPED_TEST_SUITE(PowerAmpLoopDesignTest, test::SampleTypes);

TYPED_TEST(PowerAmpLoopDesignTest, LanesAt192kHzMatchTheReferenceDesign)
{
    // The parts are rounded through TypeParam first, so a float design is held to the reference
    // only as far as single-precision inputs allow.
    const auto design = designPowerAmpLoop<TypeParam>(heldAs<TypeParam>(referenceParts(0)), 192000.0);
    ASSERT_TRUE(design.writesLoop);
    ASSERT_TRUE(design.lanesValid);
    // The first six lanes are the order-6 network's gains, followed by seven taps for each output;
    // the last tap of each output (lanes 12 and 19) equals minus that output's DC value, e.g.
    // 0.521155876 against b1[0] = -0.52115588.
    test::expectLanesNear<TypeParam>(
        design.lanes, {-1.53512545, 0.146743196, 0.0221478198, 0.00194165975, 0.00780042154, 0.000693044357,
                       0.409706521, 0.715917519, 0.637409769, 0.673518147, 0.666282509, 0.669055162, 0.521155876,
                       0.316481866, 0.504757275, 0.367894235, 0.430842191, 0.418228259, 0.423061843, 0.165228114});
    // The envelope scale tolerance scales with the sample type's reference tolerance, since 57.96
    // is carried in TypeParam.
    EXPECT_NEAR(static_cast<double>(design.envelopeScale), 57.96, 57.96 * test::referenceTolerance<TypeParam>());
    EXPECT_NEAR(static_cast<double>(design.loopScalarA), 0.86587534, 6e-8);
    EXPECT_NEAR(static_cast<double>(design.loopScalarB), 0.90030432, 6e-8);
}

// Both presence types at every oversampled rate: the analogue response that the 20
// lanes imply is the reference closed loop, for both outputs.
TYPED_TEST(PowerAmpLoopDesignTest, ImpliedResponseIsTheReferenceLoopAtEveryRate)
{
    for (const LoopReference& ref : references()) {
        // Covers every rate from 88.2 kHz to 384 kHz for both presence types.
        for (const double fs : {88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0}) {
            const auto design = designPowerAmpLoop<TypeParam>(heldAs<TypeParam>(referenceParts(ref.presenceType)), fs);
            ASSERT_TRUE(design.lanesValid);
            const std::vector<double> lanes = test::asDoubles(design.lanes);
            for (const double f : {20.0, 120.0, 1000.0, 6000.0, 20000.0}) {
                const Complex s(0.0, 2.0 * std::numbers::pi * f);
                const Complex a = test::polynomialAt(ref.a, s);
                const Complex h1 = test::polynomialAt(ref.b1, s) / a;
                const Complex h2 = test::polynomialAt(ref.b2, s) / a;
                // Order 6 with taps starting at lane 6 (y1) and lane 13 (y2), seven taps each,
                // prewarped at 1000 Hz with damping 0.001.
                const Complex y1 = test::impliedAnalogueResponse(lanes, 6, 6, 7, 1000.0, fs, 0.001, f);
                const Complex y2 = test::impliedAnalogueResponse(lanes, 6, 13, 7, 1000.0, fs, 0.001, f);
                // Float lanes are the design rounded to single precision, so they get a looser
                // relative bound than double lanes.
                const double tolerance = sizeof(TypeParam) == sizeof(float) ? 2e-5 : 5e-7;
                EXPECT_LT(std::abs(y1 - h1), tolerance * std::abs(h1)) << ref.presenceType << ' ' << fs << ' ' << f;
                EXPECT_LT(std::abs(y2 - h2), tolerance * std::abs(h2)) << ref.presenceType << ' ' << fs << ' ' << f;
            }
        }
    }
}

TYPED_TEST(PowerAmpLoopDesignTest, StaysFiniteAtTheEndsOfR21)
{
    // R21 at a short and at 1 Gohm; the parts are used unrounded, so only the design's own
    // arithmetic is tested.
    for (const double r21 : {0.0, 1e9}) {
        for (const int32_t type : {0, 1}) {
            PowerAmpLoopParts parts = referenceParts(type);
            parts.r21 = r21;
            const auto design = designPowerAmpLoop<TypeParam>(parts, 352800.0);
            ASSERT_TRUE(design.lanesValid) << r21;
            for (const TypeParam lane : design.lanes) {
                EXPECT_TRUE(std::isfinite(lane)) << r21;
            }
            EXPECT_TRUE(std::isfinite(design.loopScalarA));
            EXPECT_TRUE(std::isfinite(design.loopScalarB));
        }
    }
}

// The DC value of each output, B(0)/A(0) = B(0).
double dcValue(const Polynomial<6>& b)
{
    // Valid only because a[0] is 1, which the edge test below asserts for every part set.
    return b[0];
}

// Sweeps volume, C12, attenuator step and a damping of 2.5; none of them may move the DC outputs
// away from the reference b1[0] and b2[0].
TEST(PowerAmpLoopEdgeTest, DcOutputsAreTheOpenLoopDivisionsWhateverVolumeC12AndLoad)
{
    for (const LoopReference& ref : references()) {
        for (const double volume : {0.0, 0.13, 1.0}) {
            for (const double c12 : {22e-9, 1e-6}) {
                for (const int32_t step : {0, 5, 8}) {
                    PowerAmpLoopParts parts = referenceParts(ref.presenceType);
                    parts.ppiVolume = volume;
                    parts.c12 = c12;
                    parts.attenuatorStep = step;
                    parts.damping = 2.5;
                    const PowerAmpLoopTransfer loop = powerAmpLoopTransfer(parts);
                    EXPECT_NEAR(dcValue(loop.b1), ref.b1[0], 6e-8);
                    EXPECT_NEAR(dcValue(loop.b2), ref.b2[0], 6e-8);
                    EXPECT_DOUBLE_EQ(loop.a[0], 1.0);
                }
            }
        }
    }
}

// The closed loop's response at s for the given parts, both outputs.
std::pair<Complex, Complex> loopResponse(const PowerAmpLoopParts& parts, double f)
{
    const PowerAmpLoopTransfer loop = powerAmpLoopTransfer(parts);
    const Complex s(0.0, 2.0 * std::numbers::pi * f);
    // Both outputs share the denominator A, so it is evaluated once.
    const Complex a = evaluatePolynomial(loop.a, s);
    return {evaluatePolynomial(loop.b1, s) / a, evaluatePolynomial(loop.b2, s) / a};
}

TEST(PowerAmpLoopEdgeTest, ZeroVolumeOrNoAttenuatorStepOpensTheLoop)
{
    // With PPI Volume 0 the outputs are the open-loop divisions, which the load and the
    // coupling do not touch; an Attenuator step above 8 (no load yet) gives the same.
    PowerAmpLoopParts open = referenceParts(0);
    // Volume 0 is the open-loop reference that the other two part sets must reproduce within
    // 1e-12.
    open.ppiVolume = 0.0;
    PowerAmpLoopParts otherLoad = open;
    otherLoad.attenuatorStep = 7;
    otherLoad.damping = 0.2;
    otherLoad.c14 = 4.7e-9;
    PowerAmpLoopParts noStep = referenceParts(0);
    // Step 9 is past the last step that has a load, so the loop opens even at volume 0.5.
    noStep.attenuatorStep = 9;
    for (const double f : {30.0, 300.0, 3000.0, 30000.0}) {
        const auto reference = loopResponse(open, f);
        for (const PowerAmpLoopParts& parts : {otherLoad, noStep}) {
            const auto h = loopResponse(parts, f);
            EXPECT_LT(std::abs(h.first - reference.first), 1e-12) << f;
            EXPECT_LT(std::abs(h.second - reference.second), 1e-12) << f;
        }
    }
    const auto design = designPowerAmpLoop<double>(noStep, 352800.0);
    // With no load the envelope scale is exactly zero, yet the lanes stay valid.
    EXPECT_EQ(design.envelopeScale, 0.0);
    EXPECT_TRUE(design.lanesValid); // still a full order-6 network
    const auto openDesign = designPowerAmpLoop<double>(open, 352800.0);
    // Only the first six lanes, the gains, are checked: they must stay nonzero with the loop open.
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_NE(openDesign.lanes[k], 0.0);
    }
}

TEST(PowerAmpLoopEdgeTest, CouplingEntersThroughItsSumsAlone)
{
    // Base sums are C14 + C16 = 44 nF and R23 + R24 = 440 kohm; swapped keeps both sums (10 + 34
    // nF, 100 + 340 kohm) with different halves.
    const PowerAmpLoopParts base = referenceParts(0);
    PowerAmpLoopParts swapped = base;
    swapped.c14 = 10e-9;
    swapped.c16 = 34e-9;
    swapped.r23 = 100000;
    swapped.r24 = 340000;
    PowerAmpLoopParts mirrored = swapped;
    std::swap(mirrored.c14, mirrored.c16);
    std::swap(mirrored.r23, mirrored.r24);
    const auto a = designPowerAmpLoop<double>(base, 352800.0).lanes;
    const auto b = designPowerAmpLoop<double>(swapped, 352800.0).lanes;
    const auto c = designPowerAmpLoop<double>(mirrored, 352800.0).lanes;
    for (std::size_t k = 0; k < kPowerAmpLoopLanes; ++k) {
        // Swapped is compared to base only to a relative 1e-11, because the sums are formed from
        // different addends and round differently.
        EXPECT_NEAR(b[k], a[k], 1e-11 * std::fabs(a[k])) << k;
        // Mirrored must be bit-identical to swapped, since floating-point addition gives the same
        // result whichever addend comes first.
        EXPECT_EQ(c[k], b[k]) << k;
    }
}

TEST(PowerAmpLoopEdgeTest, ForwardGainIsLinearInR22AndR25Only)
{
    const PowerAmpLoopParts base = referenceParts(0);
    PowerAmpLoopParts none = base;
    none.r22 = 0.0;
    none.r25 = 0.0;
    // With R22 and R25 both zero the gain is exactly zero, so no other part adds a constant term.
    EXPECT_EQ(phaseInverterForwardGain(none), 0.0);
    PowerAmpLoopParts doubled = base;
    doubled.r22 *= 2.0;
    doubled.r25 *= 2.0;
    EXPECT_NEAR(phaseInverterForwardGain(doubled), 2.0 * phaseInverterForwardGain(base), 1e-12);
    PowerAmpLoopParts feedback = base;
    feedback.r21 = 470000;
    feedback.vr8 = 25000;
    // R21 and VR8 belong to the feedback network and must leave the forward gain bit-identical.
    EXPECT_EQ(phaseInverterForwardGain(feedback), phaseInverterForwardGain(base));
    // Only R22: its share alpha of the tail.
    PowerAmpLoopParts onlyR22 = base;
    onlyR22.r25 = 0.0;
    const PhaseInverterTail tail = phaseInverterTail(base.r17, base.r20);
    EXPECT_NEAR(phaseInverterForwardGain(onlyR22), tail.alpha() * base.r22 / 4400.0, 1e-12);
}

TEST(PowerAmpLoopEdgeTest, UnknownPresenceTypeWritesOnlyTheEnvelopeScale)
{
    PowerAmpLoopParts parts = referenceParts(2);
    parts.attenuatorStep = 6;
    parts.damping = 2.5;
    const auto design = designPowerAmpLoop<float>(parts, 352800.0);
    EXPECT_FALSE(design.writesLoop);
    EXPECT_FALSE(design.lanesValid);
    // Step 6 gives the base scale 0.63 * 4 (see the next test), times damping 2.5, which makes
    // 6.3.
    EXPECT_FLOAT_EQ(design.envelopeScale, 0.63f * 4.0f * 2.5f);
    EXPECT_FALSE(powerAmpLoopScalars(parts).known);
}

TEST(PowerAmpLoopEdgeTest, SharedLevelStepsDifferInSourceFactorOnly)
{
    // Steps 5 to 8 share the level 1.625: at equal damping their loops differ (the source
    // factor damps the load), and so do their envelope scales.
    std::vector<double> scales;
    // The envelope scale halves with each step: steps 5, 6, 7 and 8 give 5.04, 2.52, 1.26 and
    // 0.63.
    for (const int32_t step : {5, 6, 7, 8}) {
        PowerAmpLoopParts parts = referenceParts(0);
        parts.attenuatorStep = step;
        const auto design = designPowerAmpLoop<double>(parts, 352800.0);
        scales.push_back(design.envelopeScale);
    }
    EXPECT_DOUBLE_EQ(scales[0], 0.63 * 8.0);
    EXPECT_DOUBLE_EQ(scales[1], 0.63 * 4.0);
    EXPECT_DOUBLE_EQ(scales[2], 0.63 * 2.0);
    EXPECT_DOUBLE_EQ(scales[3], 0.63 * 1.0);
    PowerAmpLoopParts five = referenceParts(0);
    five.attenuatorStep = 5;
    PowerAmpLoopParts eight = five;
    eight.attenuatorStep = 8;
    // At 120 Hz the second output of steps 5 and 8 must differ by more than 1e-4, so the source
    // factor reaches the closed loop.
    EXPECT_GT(std::abs(loopResponse(five, 120.0).second - loopResponse(eight, 120.0).second), 1e-4);
}

TEST(PowerAmpLoopEdgeTest, NoRateLeavesTheBankButWritesTheScalars)
{
    // Zero, negative and NaN rates all leave the lanes invalid, while the rate-free loop scalars
    // still match the reference.
    for (const double fs : {0.0, -1.0, std::nan("")}) {
        const auto design = designPowerAmpLoop<double>(referenceParts(0), fs);
        EXPECT_TRUE(design.writesLoop);
        EXPECT_FALSE(design.lanesValid);
        EXPECT_NEAR(design.loopScalarA, 0.86587534, 6e-9);
    }
}

TEST(PowerAmpLoopEdgeTest, LowestPresenceRotationIsHeldOffZero)
{
    PowerAmpLoopParts zero = referenceParts(0);
    zero.presenceRotation = 0.0;
    PowerAmpLoopParts held = zero;
    held.presenceRotation = 0.026;
    const auto a = designPowerAmpLoop<double>(zero, 192000.0).lanes;
    const auto b = designPowerAmpLoop<double>(held, 192000.0).lanes;
    // A rotation of 0 must produce lanes identical to those at 0.026, so the design never uses a
    // presence rotation of exactly zero.
    EXPECT_EQ(a, b);
}

} // namespace
} // namespace keltor
