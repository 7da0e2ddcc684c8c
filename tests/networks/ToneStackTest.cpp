/*
 * Checks the tone stack design in both builds. Knobs pass through toneStackParts, then either
 * toneStackTransfer for the analogue H(s) or designToneStack for eight lanes. Those lanes are four
 * gains followed by four taps, which splitLanes separates at order 4. The tests compare both forms
 * with reference figures, check the treble taper, the step when the master pot is removed, finite
 * results at pot ends and bad rates, and float agreement with double.
 */
#include "NetworkResponse.h"
#include "ReferenceValue.h"
#include "dsp/networks/ToneStack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace keltor::test {
namespace {

// VR5 knob 8 (250 kohm), VR7 knob 10 (1 Mohm), VR4 Master knob 10 (1 Mohm), R13 knob 4.5
// (33 kohm), C8 knob 5 (470 pF), C9 and C10 knob 6 (22 nF); VR6 25 kohm.
ToneStackKnobs exampleKnobs(double master, double bypassMaster)
{
    // Only master and bypass master vary; the other seven knob values are held fixed in the order
    // the comment above gives.
    return {master, bypassMaster, 4.5, 10, 8, 10, 5, 6, 6};
}

// BASS, MIDDLE and TREBLE rotations on a 0..1 scale, shared by every test that does not override
// them.
constexpr double kBass = 0.028;
constexpr double kMiddle = 0.4;
constexpr double kTreble = 0.7;

template <typename T>
class ToneStackTyped : public ::testing::Test {};
TYPED_TEST_SUITE(ToneStackTyped, SampleTypes);

// Drops the constant term of an N+1 coefficient array: tail<4> of a[0..4] gives a[1..4], one entry
// per reference figure.
template <std::size_t N>
std::array<double, N> tail(const std::array<double, N + 1>& coefficients)
{
    std::array<double, N> out{};
    for (std::size_t k = 0; k < N; ++k) {
        out[k] = coefficients[k + 1];
    }
    return out;
}

// Runs once with float and once with double against the same reference strings. matchesReference
// widens the allowance by the type's epsilon, so the float build passes where its rounding exceeds
// the last printed digit.
TYPED_TEST(ToneStackTyped, ReferenceDesigns)
{
    using T = TypeParam;
    const ToneStackParts removed = toneStackParts(exampleKnobs(10, 1), 25000);
    const ToneStackParts master7 = toneStackParts(exampleKnobs(7, 0), 25000);
    EXPECT_TRUE(masterPotRemoved(removed));
    EXPECT_FALSE(masterPotRemoved(master7));
    expectLanes<T>(designToneStack<T>(removed, kBass, kMiddle, kTreble, 352800),
                   std::array<const char*, 8>{"-0.578744655", "0.0365964171", "0.00699498096", "0.000949605942",
                                              "0.206669246", "-0.616261488", "-0.299117304", "-0.336570307"},
                   "master removed");
    expectLanes<T>(designToneStack<T>(master7, kBass, kMiddle, kTreble, 352800),
                   std::array<const char*, 8>{"-0.483372984", "0.0344320241", "0.00679705768", "0.000936387256",
                                              "0.0340092214", "-0.121420071", "-0.0626387392", "-0.072534204"},
                   "master at 7");
    expectLanes<T>(designToneStack<T>(removed, kBass, kMiddle, kTreble, 88200),
                   std::array<const char*, 8>{"-1.18927144", "0.148027992", "0.027810147", "0.00379360817",
                                              "-0.156592449", "-0.6159929", "-0.2994963", "-0.335610272"},
                   "master removed, 88.2 kHz");
}

// Double only: the coefficients are checked to ten significant digits, and then |H| is checked to
// four digits at 100 Hz, 1 kHz and 5 kHz.
TEST(ToneStack, ReferenceTransferFunctions)
{
    const auto removed = toneStackTransfer(toneStackParts(exampleKnobs(10, 1), 25000), kBass, kMiddle, kTreble);
    expectLanes<double>(tail<4>(removed.a),
                        std::array<const char*, 4>{"2.982362908e-3", "1.205531476e-6", "9.370348261e-11",
                                                   "3.236194037e-16"},
                        "removed a");
    expectLanes<double>(tail<4>(removed.b),
                        std::array<const char*, 4>{"1.004730805e-3", "3.604363759e-7", "5.774752149e-11",
                                                   "1.759101592e-16"},
                        "removed b");
    const auto master7 = toneStackTransfer(toneStackParts(exampleKnobs(7, 0), 25000), kBass, kMiddle, kTreble);
    expectLanes<double>(tail<4>(master7.a),
                        std::array<const char*, 4>{"3.02450409e-3", "1.258274286e-6", "1.039411791e-10",
                                                   "4.595908928e-16"},
                        "master 7 a");
    expectLanes<double>(tail<4>(master7.b),
                        std::array<const char*, 4>{"2.195860254e-4", "7.877412616e-8", "1.262084198e-11",
                                                   "3.844553436e-17"},
                        "master 7 b");
    const struct {
        double hertz;
        const char* magnitude;
    } points[] = {{100, "0.3292"}, {1000, "0.3475"}, {5000, "0.6007"}};
    for (const auto& p : points) {
        EXPECT_TRUE(matchesReference(std::abs(analogueResponse(removed, jOmega(p.hertz))), p.magnitude)) << p.hertz;
    }
}

TEST(ToneStack, TrebleCapacitance)
{
    // The 1e-18 tolerance is well below 1 pF yet still admits a value rounded to eight digits,
    // e.g. 26.666667e-12 lies about 3e-19 from 80/3 pF.
    const struct {
        double rotation;
        double farads;
    } cases[] = {{0, 0}, {0.5, 20e-12}, {0.7, 26.666667e-12}, {0.86, 32e-12}, {0.93, 56e-12}, {1, 80e-12}};
    for (const auto& c : cases) {
        EXPECT_NEAR(TrebleCapacitanceTaper.lookup(c.rotation), c.farads, 1e-18) << c.rotation;
    }
}

// Master at 10 with Bypass Master on removes the master pot: a step between 9.99 and 10.
// Removed, VR4 Master no longer matters; Bypass Master off keeps it in circuit at 10.
TEST(ToneStack, MasterPotRemoval)
{
    // Builds lanes at 192 kHz with every knob but master, bypass and VR4 Master fixed.
    const auto lanes = [](double master, double bypass, double vr4MasterKnob) {
        ToneStackKnobs knobs = exampleKnobs(master, bypass);
        knobs.vr4Master = vr4MasterKnob;
        return designToneStack<double>(toneStackParts(knobs, 25000), kBass, kMiddle, kTreble, 192000);
    };
    // Once the pot is removed, the VR4 Master knob must have no effect at all, so the arrays must
    // be exactly equal.
    EXPECT_EQ(lanes(10, 1, 10), lanes(10, 1, 3));
    EXPECT_NE(lanes(10, 0, 10), lanes(10, 0, 3));
    // At 9.99 the pot stays in circuit even with bypass on.
    EXPECT_NE(lanes(9.99, 1, 10), lanes(9.99, 1, 3));
    EXPECT_NE(lanes(10, 0, 10), lanes(10, 1, 10));
    const auto level = [](double master, double bypass) {
        const auto h = toneStackTransfer(toneStackParts(exampleKnobs(master, bypass), 25000), kBass, kMiddle, kTreble);
        return std::abs(analogueResponse(h, jOmega(1000)));
    };
    // Removing the pot at 1 kHz must change the level by more than 100 times the change between
    // 9.99 and 10 with the pot kept in.
    const double step = std::fabs(level(10, 1) - level(9.99, 1));
    const double glide = std::fabs(level(10, 0) - level(9.99, 1));
    EXPECT_GT(step, 100 * glide);
}

// Master at 0 grounds the output: all taps 0 while the gains stay finite. TREBLE at 0
// (CT = 0) gives order 3. No setting passes DC. Every pot at every end stays finite.
TEST(ToneStack, PotEnds)
{
    const auto grounded = designToneStack<double>(toneStackParts(exampleKnobs(0, 0), 25000), kBass, kMiddle, kTreble,
                                                  96000);
    // The first four lanes (gains) must be finite and nonzero; the last four (taps) must be
    // exactly zero.
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_TRUE(std::isfinite(grounded[k]) && grounded[k] != 0.0);
        EXPECT_EQ(grounded[4 + k], 0.0);
    }
    const auto third = toneStackTransfer(toneStackParts(exampleKnobs(7, 0), 25000), kBass, kMiddle, 0.0);
    // With TREBLE at 0 the s^4 terms vanish exactly and a[3] stays positive, so the order is
    // exactly 3.
    EXPECT_EQ(third.a[4], 0.0);
    EXPECT_EQ(third.b[4], 0.0);
    EXPECT_GT(third.a[3], 0.0);
    // 24 combinations with bypass on, so the master-10 cases also cover the removed pot.
    for (const double master : {0.0, 7.0, 10.0}) {
        for (const double bass : {0.0, 1.0}) {
            for (const double middle : {0.0, 0.97}) {
                for (const double treble : {0.0, 1.0}) {
                    const ToneStackParts parts = toneStackParts(exampleKnobs(master, 1), 25000);
                    const auto h = toneStackTransfer(parts, bass, middle, treble);
                    // A zero b[0] means the numerator has no constant term, so H(0) = 0.
                    EXPECT_EQ(h.b[0], 0.0);
                    const auto lanes = designToneStack<double>(parts, bass, middle, treble, 44100);
                    std::vector<double> gains;
                    std::vector<double> taps;
                    splitLanes(lanes, 4, gains, taps);
                    for (const double v : lanes) {
                        EXPECT_TRUE(std::isfinite(v)) << master << " " << bass << " " << middle << " " << treble;
                    }
                    // The lanes' response at z = 1 (DC) must be exactly zero as well, not merely
                    // small.
                    EXPECT_EQ(integratorResponse(gains, taps, 1.0), Complex(0.0));
                }
            }
        }
    }
}

// The float build's lanes are the double design rounded: within 1e-4 relative over
// a sweep of settings and rates.
TEST(ToneStack, FloatBuildAgreesWithDouble)
{
    // 15 designs: three rates times five knob values, bypass off, with each rotation set from the
    // knob.
    for (const double fs : {44100.0, 192000.0, 768000.0}) {
        for (const double knob : {0.0, 2.5, 5.0, 7.5, 10.0}) {
            const ToneStackParts parts = toneStackParts({knob, 0, knob, knob, knob, knob, knob, knob, knob}, 25000);
            const double rotation = knob / 10.0;
            const auto single = designToneStack<float>(parts, rotation, 0.97 * rotation, rotation, fs);
            const auto full = designToneStack<double>(parts, rotation, 0.97 * rotation, rotation, fs);
            for (std::size_t k = 0; k < 8; ++k) {
                // The tolerance is relative to each double lane, e.g. 5e-5 for a lane of -0.5; a
                // lane that is exactly 0 in double must be exactly 0 in float.
                EXPECT_NEAR(single[k], full[k], 1e-4 * std::fabs(full[k])) << fs << " " << knob << " lane " << k;
            }
        }
    }
}

TEST(ToneStack, RatesOfZeroOrBelowStayFinite)
{
    // Only finiteness is required at these rates; the values themselves are not checked.
    for (const double fs : {0.0, -96000.0}) {
        for (const double v :
             designToneStack<double>(toneStackParts(exampleKnobs(7, 0), 25000), kBass, kMiddle, kTreble, fs)) {
            EXPECT_TRUE(std::isfinite(v)) << fs;
        }
    }
}

} // namespace
} // namespace keltor::test
