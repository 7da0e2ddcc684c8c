/*
 * Tests the coefficient designers for the three mixer volume networks (Ch.1, Ch.2 and Jump). Each
 * designer takes MixerParts and two pot rotations, and Ch.1 and Ch.2 also take a source
 * resistance, then returns a and b polynomial coefficients. The tests pin reference values for
 * every sample type and check the designs against nodal analysis of matching netlists over
 * frequency. They also check closed forms for the lowest coefficients, the Ch.1 high-frequency
 * limit, and behaviour at pot ends.
 */
#include "NetworkNetlists.h"
#include "NetworkResponse.h"
#include "NodalAnalysis.h"
#include "ReferenceValue.h"
#include "dsp/networks/VolumeNetworkTransfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace keltor::test {
namespace {

// C3 = C4 = 22 nF, C5 = 4.7 nF, C6 = 470 pF, R9 = R10 = 470 kohm, VR3 = VR4 = 1 Mohm.
constexpr MixerParts kParts{22e-9, 22e-9, 4.7e-9, 470e-12, 470e3, 470e3, 1e6, 1e6};

// The two rotations are passed in this order as the two rotation arguments of every designer and
// netlist builder below.
struct Rotations {
    double ch1;
    double ch2;
};

// Empty typed fixture instantiated over SampleTypes, so ReferenceDesigns runs once per sample
// type.
template <typename T>
class VolumeNetworkTransferTyped : public ::testing::Test {};
TYPED_TEST_SUITE(VolumeNetworkTransferTyped, SampleTypes);

// Returns coefficients 1..N and drops index 0, which is a0 = 1 for a and always zero for b here. N
// sits in the non-deduced form N + 1, so callers must name it explicitly, e.g. tail<T, 5> on a
// six-entry array returns entries 1 to 5.
template <typename T, std::size_t N>
std::array<T, N> tail(const std::array<T, N + 1>& coefficients)
{
    std::array<T, N> out{};
    for (std::size_t k = 0; k < N; ++k) {
        out[k] = coefficients[k + 1];
    }
    return out;
}

// Pins every coefficient above order zero of each design at one rotation pair, as decimal strings
// compared per lane by expectLanes.
TYPED_TEST(VolumeNetworkTransferTyped, ReferenceDesigns)
{
    using T = TypeParam;
    // The fourth argument is the source resistance Rs: the resistive-divider test below uses it as
    // Rs in Rg/(Rs + Rg), and in the closed form it adds to VR4 in the C4 term of a1.
    const auto ch1 = mixerNetworkCoefficients<T>(kParts, 0.998, 0.0, 34000);
    expectLanes<T>(tail<T, 5>(ch1.a),
                   std::array<const char*, 5>{"0.0340744", "2.62624e-4", "3.47515e-8", "3.51237e-13", "4.41373e-19"},
                   "Ch.1 a");
    expectLanes<T>(tail<T, 5>(ch1.b),
                   std::array<const char*, 5>{"5.32473e-3", "1.20714e-4", "2.75560e-8", "2.54304e-13", "5.58247e-20"},
                   "Ch.1 b");
    // Ch.2 is sixth order, so tail takes six entries from its seven-entry arrays.
    const auto ch2 = ch2NetworkCoefficients<T>(kParts, 0.998, 1.0, 40000);
    expectLanes<T>(tail<T, 6>(ch2.a),
                   std::array<const char*, 6>{"0.0322109", "2.06962e-4", "4.21706e-8", "2.13037e-12", "1.71751e-17",
                                              "6.56324e-24"},
                   "Ch.2 a");
    expectLanes<T>(tail<T, 6>(ch2.b),
                   std::array<const char*, 6>{"0.0109925", "1.02156e-4", "1.08573e-8", "1.28385e-13", "2.92124e-19",
                                              "4.09665e-26"},
                   "Ch.2 b");
    // Jump takes no source-resistance argument and is fifth order like Ch.1.
    const auto jump = jumpCh2NetworkCoefficients<T>(kParts, 0.5, 0.5);
    expectLanes<T>(tail<T, 5>(jump.a),
                   std::array<const char*, 5>{"4.273e-2", "4.713e-4", "4.726e-7", "5.812e-11", "3.856e-17"}, "Jump a");
    expectLanes<T>(tail<T, 5>(jump.b),
                   std::array<const char*, 5>{"5.625e-3", "1.082e-4", "8.512e-8", "6.751e-13", "9.935e-20"}, "Jump b");
    // No DC path: the coupling capacitors leave no constant term in the numerator.
    for (const auto& h : {ch1.b[0], ch2.b[0], jump.b[0]}) {
        // Exact comparison: b0 must be exactly zero, not merely small.
        EXPECT_EQ(h, T(0));
    }
}

// The coefficients, read as H(s) = (b1*s + ... + bn*s^n) / (1 + a1*s + ... + an*s^n), are
// the response of the network's netlist, solved by nodal analysis at each frequency:
// this holds the normalisation to a0 = 1 and every coefficient, at the default parts and
// at parts from the other ends of their ranges, pots anywhere from end to end.
TEST(VolumeNetworkTransfer, CoefficientsGiveTheNetlistsResponse)
{
    // Parts from the other ends of their ranges, in the field order C3, C4, C5, C6, R9, R10, VR3,
    // VR4 given for kParts.
    const MixerParts otherParts{470e-9, 220e-12, 470e-9, 10e-12, 1000, 2.2e6, 2500, 2500};
    // Includes the 0.0 and 1.0 pot ends as well as interior settings, so 0-ohm segments and
    // silenced networks are covered too.
    const Rotations rotations[] = {{0.998, 0.0}, {0.998, 1.0}, {0.5, 0.5}, {0.1, 0.9}, {0.0, 0.7}, {0.7, 0.0}};
    // Eight frequencies a decade apart, from 0.5 Hz to 5 MHz.
    const double hertz[] = {0.5, 5, 50, 500, 5000, 50000, 500000, 5e6};
    for (const MixerParts& parts : {kParts, otherParts}) {
        for (const Rotations& r : rotations) {
            // Pairs each network's netlist with the response of its designed coefficients, so one
            // loop checks all three.
            struct Form {
                const char* name;
                SpiceProbe netlist;
                std::function<Complex(Complex)> designed;
            };
            const auto ch1 = mixerNetworkCoefficients<double>(parts, r.ch1, r.ch2, 34000);
            const auto ch2 = ch2NetworkCoefficients<double>(parts, r.ch1, r.ch2, 40000);
            const auto jump = jumpCh2NetworkCoefficients<double>(parts, r.ch1, r.ch2);
            // The lambdas capture the coefficient sets by reference; the sets outlive the lambdas
            // within this loop iteration.
            const auto ch1Response = [&](Complex s) { return analogueResponse(ch1, s); };
            const auto ch2Response = [&](Complex s) { return analogueResponse(ch2, s); };
            const auto jumpResponse = [&](Complex s) { return analogueResponse(jump, s); };
            const Form forms[] = {
                {"Ch.1", ch1MixerNetlist(parts, r.ch1, r.ch2, 34000), ch1Response},
                {"Ch.2", ch2MixerNetlist(parts, r.ch1, r.ch2, 40000), ch2Response},
                {"Jump", jumpCh2Netlist(parts, r.ch1, r.ch2), jumpResponse},
            };
            for (const Form& form : forms) {
                std::vector<Complex> expected;
                // The tolerance uses the largest netlist magnitude over all frequencies, not each
                // point's own magnitude. Points deep in the low-frequency roll-off therefore need
                // only agree to 1e-9 of the peak.
                double peak = 0.0;
                for (const double f : hertz) {
                    // The netlist is solved independently by nodal analysis at jOmega(f) and
                    // serves as the expected value.
                    expected.push_back(nodalResponse(form.netlist, jOmega(f)));
                    peak = std::max(peak, std::abs(expected.back()));
                }
                for (std::size_t k = 0; k < expected.size(); ++k) {
                    const Complex designed = form.designed(jOmega(hertz[k]));
                    EXPECT_LE(std::abs(designed - expected[k]), 1e-9 * peak)
                        << form.name << " at " << hertz[k] << " Hz, rotations " << r.ch1 << " and " << r.ch2
                        << ": designed " << designed << ", netlist " << expected[k];
                }
            }
        }
    }
}

// The lowest coefficients in closed form, with N0 = R9 + R10 + rho1*VR4 + rho2*VR3.

constexpr Rotations kRotations[] = {{0.998, 0.0}, {0.5, 0.5}, {0.1, 0.9}, {1.0, 1.0}, {0.0, 0.0}, {0.0, 1.0}};

// Uses parts with C3 != C4 and VR3 != VR4, so swapped roles of the two channels' parts would show.
TEST(VolumeNetworkTransfer, LowestCoefficientsInClosedForm)
{
    const MixerParts p{47e-9, 10e-9, 1e-9, 100e-12, 220e3, 680e3, 250e3, 500e3};
    // These two values scale only the term 5000 + (R9 + l1)(R10 + l2)/N0 in each network's a1.
    const double cg1 = 45e-12;
    const double cg2 = 30e-12;
    for (const Rotations& r : kRotations) {
        // The Ch.1 rotation splits VR4 and the Ch.2 rotation splits VR3, giving the lower segments
        // rho1*VR4 and rho2*VR3 that appear in N0.
        const double l1 = r.ch1 * p.vr4;
        const double l2 = r.ch2 * p.vr3;
        const double n0 = p.r9 + p.r10 + l1 + l2;
        const auto ch1 = mixerNetworkCoefficients<double>(p, r.ch1, r.ch2, 34000);
        // The tolerance is relative to a1, not b1, because b1 is exactly zero whenever l1 = 0
        // (rotations {0.0, 0.0} and {0.0, 1.0}), where a relative-to-b1 bound would be zero.
        EXPECT_NEAR(ch1.b[1], p.c4 * l1 * (l2 + p.r10) / n0, 1e-12 * std::fabs(ch1.a[1]));
        // a1 is written as a sum of each capacitor times a resistance. Rs = 34000 appears in the
        // C4 term and 20000 in the C3 term.
        const double a1ch1 = p.c4 * (34000 + p.vr4 - l1 * l1 / n0) + p.c3 * (20000 + p.vr3 - l2 * l2 / n0) +
                             p.c5 * (1 - r.ch1) * p.vr4 + p.c6 * p.r9 * (n0 - p.r9) / n0 +
                             cg1 * (5000 + (p.r9 + l1) * (p.r10 + l2) / n0);
        EXPECT_NEAR(ch1.a[1], a1ch1, 1e-12 * a1ch1);
        // In Ch.2 the roles are swapped: Rs = 40000 joins C3 and VR3, and 90000 joins C4.
        const auto ch2 = ch2NetworkCoefficients<double>(p, r.ch1, r.ch2, 40000);
        EXPECT_NEAR(ch2.b[1], p.c3 * l2 * (l1 + p.r9) / n0, 1e-12 * std::fabs(ch2.a[1]));
        const double a1ch2 = p.c3 * (40000 + p.vr3 - l2 * l2 / n0) + p.c4 * (90000 + p.vr4 - l1 * l1 / n0) +
                             p.c5 * (1 - r.ch1) * p.vr4 + p.c6 * p.r9 * (n0 - p.r9) / n0 +
                             cg2 * (5000 + (p.r9 + l1) * (p.r10 + l2) / n0) + 8e-5;
        EXPECT_NEAR(ch2.a[1], a1ch2, 1e-12 * a1ch2);
    }
}

TEST(VolumeNetworkTransfer, JumpNetworkInClosedForm)
{
    const MixerParts p{47e-9, 10e-9, 1e-9, 100e-12, 220e3, 680e3, 250e3, 500e3};
    for (const Rotations& r : kRotations) {
        // Each case runs once at the stored rotation and once at 0.99, which is above the cap.
        for (const double lambda : {r.ch1, 0.99}) {
            // The Jump network caps its VR4 rotation at 0.97, e.g. 0.99 and 0.998 both become
            // 0.97, so (1 - rho1) in b5 never falls below 0.03.
            const double rho1 = std::fmin(lambda, 0.97);
            // VR3 enters scaled by 1/0.97; for VR3 = 500 kohm, p3 is about 515.5 kohm.
            const double p3 = p.vr3 / 0.97;
            const double n0 = p.r9 + p.r10 + rho1 * p.vr4 + r.ch2 * p3;
            const auto h = jumpCh2NetworkCoefficients<double>(p, lambda, r.ch2);
            const double b1 = p.c3 * r.ch2 * p3 * (rho1 * p.vr4 + p.r9) / n0;
            const double a1 = p.c3 * (40000 + p3 - r.ch2 * p3 * r.ch2 * p3 / n0) +
                              p.c4 * (20000 + p.vr4 - rho1 * p.vr4 * rho1 * p.vr4 / n0) + p.c5 * (1 - rho1) * p.vr4 +
                              p.c6 * p.r9 * (n0 - p.r9) / n0 +
                              3e-11 * (5000 + (p.r9 + rho1 * p.vr4) * (p.r10 + r.ch2 * p3) / n0);
            // b5 carries rho1*(1 - rho1), so it is zero at lambda 0 and stays non-zero for any
            // rho1 in (0, 0.97].
            const double b5 = 0.003 * p.c3 * p.c4 * p.c5 * p.c6 * r.ch2 * p3 * p.r9 * p.vr4 * p.vr4 * rho1 *
                              (1 - rho1) / n0;
            // As above, b tolerances scale with the matching a coefficient, because b can be zero.
            EXPECT_NEAR(h.b[1], b1, 1e-12 * h.a[1]);
            EXPECT_NEAR(h.a[1], a1, 1e-12 * a1);
            EXPECT_NEAR(h.b[5], b5, 1e-12 * h.a[5]);
        }
    }
}

// With every capacitor shorted the Ch.1 form is a resistive divider: b5/a5 =
// Rg/(Rs + Rg), Rg = 5k || rho1*VR4 || (R10 + rho2*VR3 || ((1 - rho2)*VR3 + 20k)).
TEST(VolumeNetworkTransfer, Ch1HighFrequencyLimitIsTheResistiveDivider)
{
    const auto parallel = [](double a, double b) { return a * b / (a + b); };
    for (const Rotations& r : {Rotations{0.998, 0.0}, Rotations{0.5, 0.5}, Rotations{0.2, 1.0}}) {
        const auto h = mixerNetworkCoefficients<double>(kParts, r.ch1, r.ch2, 34000);
        // R10 in series with the lower VR3 segment, which is in parallel with the upper segment
        // plus 20 kohm.
        const double other = kParts.r10 + parallel(r.ch2 * kParts.vr3, (1 - r.ch2) * kParts.vr3 + 20000);
        // At rotations {0.5, 0.5}: other = 470k + (500k || 520k), about 724.9 kohm. Then Rg = 5k
        // || 500k || 724.9k, about 4917 ohm, so b5/a5 should be about 4917/38917, or 0.1263.
        const double rg = parallel(parallel(5000, r.ch1 * kParts.vr4), other);
        // The ratio is dimensionless, so an absolute tolerance of 1e-12 suffices.
        EXPECT_NEAR(h.b[5] / h.a[5], rg / (34000 + rg), 1e-12);
    }
}

// A pot at its ground end silences the network while its denominator keeps its full
// order; 0-ohm upper segments (rotation 1, where the Ch.1 pot's segment shorts C5 and
// the order drops) keep every coefficient finite.
TEST(VolumeNetworkTransfer, PotEnds)
{
    // Each network is silenced by its driving pot: Ch.1 by the first rotation, Ch.2 and Jump by
    // the second.
    const auto ch1 = mixerNetworkCoefficients<double>(kParts, 0.0, 0.7, 34000);
    const auto ch2 = ch2NetworkCoefficients<double>(kParts, 0.7, 0.0, 40000);
    const auto jump = jumpCh2NetworkCoefficients<double>(kParts, 0.7, 0.0);
    for (std::size_t k = 0; k <= 5; ++k) {
        EXPECT_EQ(ch1.b[k], 0.0);
        EXPECT_EQ(jump.b[k], 0.0);
    }
    // Ch.2 has seven numerator entries, so the loop runs over the whole array instead of to index
    // 5.
    for (const double b : ch2.b) {
        EXPECT_EQ(b, 0.0);
    }
    // A positive highest a coefficient shows that silencing keeps the full denominator order.
    EXPECT_GT(ch1.a[5], 0.0);
    EXPECT_GT(jump.a[5], 0.0);
    EXPECT_GT(ch2.a[6], 0.0);
    // Rotations of 1 give 0-ohm upper segments, which can drop the order; each coefficient must
    // stay finite.
    for (const Rotations& r : {Rotations{1.0, 1.0}, Rotations{1.0, 0.0}, Rotations{0.0, 1.0}}) {
        const auto h5 = mixerNetworkCoefficients<double>(kParts, r.ch1, r.ch2, 34000);
        const auto h6 = ch2NetworkCoefficients<double>(kParts, r.ch1, r.ch2, 40000);
        const auto hj = jumpCh2NetworkCoefficients<double>(kParts, r.ch1, r.ch2);
        for (std::size_t k = 0; k <= 5; ++k) {
            EXPECT_TRUE(std::isfinite(h5.a[k]) && std::isfinite(h5.b[k]) && std::isfinite(hj.a[k]) &&
                        std::isfinite(hj.b[k]));
            // Only the Ch.1 denominator is also required to stay non-negative at these ends.
            EXPECT_GE(h5.a[k], 0.0);
        }
        for (std::size_t k = 0; k <= 6; ++k) {
            EXPECT_TRUE(std::isfinite(h6.a[k]) && std::isfinite(h6.b[k]));
        }
    }
}

} // namespace
} // namespace keltor::test
