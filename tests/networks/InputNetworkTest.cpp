/*
 * Tests designInputNetwork, which turns a channel mode, the input parts and a sample rate into
 * lanes for up to two first-order sections or one jump bank, plus two input gains. For each mode
 * the tests check which targets are written. They compare the lanes with reference values or,
 * through integratorResponse and zForS, with the analogue low-pass or jump network the lanes
 * realise. The capacitance tapers, the input prewarp, the gain formula and finite output at
 * unusable rates are checked separately, and the typed tests run for every type in SampleTypes.
 */
#include "NetworkResponse.h"
#include "ReferenceValue.h"
#include "dsp/networks/InputCapacitanceTaper.h"
#include "dsp/networks/InputNetwork.h"
#include "params/ChannelMode.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace keltor::test {
namespace {

// With 100 kohm over 820 ohm, the gain formula g = R / (5.4*Rk + 95572) gives exactly
// 100000/100000 = 1, since 5.4*820 = 4428.
constexpr InputNetworkParts kDefaultParts{0.0, 820, 820, 100000, 100000};

template <typename T>
class InputNetworkTyped : public ::testing::Test {};
// Each TYPED_TEST below runs once per type listed in SampleTypes, with that type as TypeParam.
TYPED_TEST_SUITE(InputNetworkTyped, SampleTypes);

int32_t modeValue(ChannelMode mode)
{
    // designInputNetwork takes a plain int32_t mode, which also lets tests pass values outside the
    // enum.
    return static_cast<int32_t>(mode);
}

// Default parts, LOUDNESS1 rotation 0, main rate 192 kHz.
TYPED_TEST(InputNetworkTyped, ReferenceSections)
{
    using T = TypeParam;
    using ReferenceLanes = std::array<const char*, 3>;
    // Shared by the modes whose sections equal those of Ch.1 High or Ch.2 High. Each section has
    // three lanes: one gain, then two taps.
    const ReferenceLanes ch1High{"-1.16688", "-0.583439", "-1"};
    const ReferenceLanes ch2High{"-0.501793", "-0.250896", "-1"};
    // The Low modes keep the gain lane and halve both taps, a pad of 0.5. For example, -0.583439
    // becomes -0.291720 and -1 becomes -0.5.
    const struct {
        ChannelMode mode;
        bool section0;
        ReferenceLanes lanes0;
        bool section1;
        ReferenceLanes lanes1;
    } cases[] = {
        {ChannelMode::Ch1High, true, ch1High, false, {}},
        {ChannelMode::Ch1Low, true, {"-1.16688", "-0.291720", "-0.5"}, false, {}},
        {ChannelMode::Ch2High, false, {}, true, ch2High},
        {ChannelMode::Ch2Low, false, {}, true, {"-0.501793", "-0.125448", "-0.5"}},
        {ChannelMode::Cascade, false, {}, true, ch2High},
        {ChannelMode::ChHigh, true, {"-0.823741", "-0.411870", "-1"}, false, {}},
        {ChannelMode::Parallel, true, ch1High, true, ch2High},
    };
    for (const auto& c : cases) {
        const auto design = designInputNetwork<T>(modeValue(c.mode), kDefaultParts, 192000);
        ASSERT_TRUE(design.designed);
        EXPECT_EQ(design.writesSection[0], c.section0);
        EXPECT_EQ(design.writesSection[1], c.section1);
        EXPECT_FALSE(design.writesJumpBank);
        if (c.section0) {
            expectLanes<T>(design.sections[0], c.lanes0, "section 0, mode " + std::to_string(modeValue(c.mode)));
        }
        if (c.section1) {
            expectLanes<T>(design.sections[1], c.lanes1, "section 1, mode " + std::to_string(modeValue(c.mode)));
        }
    }
}

TYPED_TEST(InputNetworkTyped, ReferenceJumpNetwork)
{
    using T = TypeParam;
    const auto design = designInputNetwork<T>(modeValue(ChannelMode::Jump), kDefaultParts, 192000);
    ASSERT_TRUE(design.designed);
    EXPECT_TRUE(design.writesJumpBank);
    EXPECT_FALSE(design.writesSection[0] || design.writesSection[1]);
    // Eight lanes: two shared gains, then taps 2 to 4 for the first output and 5 to 7 for the
    // second. The middle tap of the second output is zero.
    expectLanes<T>(design.jumpLanes,
                   std::array<const char*, 8>{"-1.01933", "0.153478", "-0.230611", "-0.524624", "-0.940141",
                                              "0.0344288", "0", "-0.880282"},
                   "Jump");
}

TYPED_TEST(InputNetworkTyped, DefaultPartsGiveUnitGains)
{
    using T = TypeParam;
    for (int32_t mode = 0; mode <= modeValue(ChannelMode::ChHigh); ++mode) {
        const auto design = designInputNetwork<T>(mode, kDefaultParts, 96000);
        // The tolerance is one epsilon of T, so the default parts must give unit gain to the
        // precision of each sample type.
        EXPECT_NEAR(design.inputGain1, T(1), std::numeric_limits<T>::epsilon()) << "mode " << mode;
        EXPECT_NEAR(design.inputGain2, T(1), std::numeric_limits<T>::epsilon()) << "mode " << mode;
    }
}

TEST(InputNetwork, ChLowAndValuesOutsideTheModesDesignNothing)
{
    // ChLow and out-of-range values, negative ones included, design nothing and write no target,
    // whatever the parts are.
    for (const int32_t mode : {modeValue(ChannelMode::ChLow), -1, 9, 1000}) {
        const auto design = designInputNetwork<double>(mode, {0.5, 1000, 2000, 90000, 120000}, 96000);
        EXPECT_FALSE(design.designed) << mode;
        EXPECT_FALSE(design.writesSection[0] || design.writesSection[1] || design.writesJumpBank) << mode;
    }
}

// R7 sets both gains except in Ch.High, where R8 sets the Ch.1 gain; R1 and R2 the
// cathode of each channel: g = R / (5.4*Rk + 95572).
TEST(InputNetwork, GainsFollowTheirResistors)
{
    const InputNetworkParts parts{0.3, 1500, 470, 82000, 150000};
    // For example, R = 100 kohm over Rk = 1 kohm gives 100000 / (5400 + 95572) = 100000 / 100972,
    // about 0.990.
    const auto expected = [](double r, double rk) { return r / (5.4 * rk + 95572); };
    for (int32_t mode = 0; mode <= modeValue(ChannelMode::ChHigh); ++mode) {
        const auto design = designInputNetwork<double>(mode, parts, 96000);
        const double plate1 = mode == modeValue(ChannelMode::ChHigh) ? parts.r8 : parts.r7;
        EXPECT_NEAR(design.inputGain1, expected(plate1, parts.r1), 1e-14) << mode;
        EXPECT_NEAR(design.inputGain2, expected(parts.r7, parts.r2), 1e-14) << mode;
    }
}

TEST(InputNetwork, CapacitanceForms)
{
    const struct {
        double rotation;
        double ch1;
        double ch2;
        double jumpA;
        double jumpB;
    } cases[] = {
        {0.0, 55e-12, 230e-12, 65e-12, 195e-12},
        {0.0065, 74.259259e-12, 185e-12, 75.833333e-12, 189.944444e-12},
        {0.027, 135e-12, 154.468085e-12, 110e-12, 174e-12},
        {0.09, 175e-12, 140e-12, 150e-12, 125e-12},
        {0.28, 200e-12, 140e-12, 175e-12, 125e-12},
        {0.57, 220e-12, 140e-12, 175e-12, 125e-12},
        {0.998, 220e-12, 140e-12, 175e-12, 125e-12},
    };
    // Every taper is looked up at the same rotation. The 1e-18 F tolerance is 1e-6 pF, the
    // precision of the six-decimal expected values. The tabled values stop changing from 0.28 for
    // Ch.2 and both Jump tapers, and from 0.57 for Ch.1.
    for (const auto& c : cases) {
        EXPECT_NEAR(InputCapacitanceCh1.lookup(c.rotation), c.ch1, 1e-18) << c.rotation;
        EXPECT_NEAR(InputCapacitanceCh2.lookup(c.rotation), c.ch2, 1e-18) << c.rotation;
        EXPECT_NEAR(InputCapacitanceJumpA.lookup(c.rotation), c.jumpA, 1e-18) << c.rotation;
        EXPECT_NEAR(InputCapacitanceJumpB.lookup(c.rotation), c.jumpB, 1e-18) << c.rotation;
    }
}

TEST(InputNetwork, PrewarpIsEightKilohertzAboveSixteenKilohertz)
{
    // 0.96*pi*fs equals 2*pi*8000 at fs of about 16667 Hz, so 16700 Hz lies just past the point
    // where the two expected forms meet.
    for (const double fs : {16700.0, 44100.0, 768000.0}) {
        EXPECT_DOUBLE_EQ(inputNetworkPrewarp(fs).w, 2 * 3.141592653589793 * 8000) << fs;
    }
    for (const double fs : {8000.0, 16000.0}) {
        const Prewarp warp = inputNetworkPrewarp(fs);
        EXPECT_DOUBLE_EQ(warp.w, 0.96 * 3.141592653589793 * fs) << fs;
        // With w = 0.96*pi*fs, t = tan(w/(2*fs)) = tan(0.48*pi) at any such rate: large, but
        // finite because it stays short of pi/2.
        EXPECT_DOUBLE_EQ(warp.t, std::tan(0.48 * 3.141592653589793)) << fs;
    }
}

// A section is the plain bilinear image of p*g / (1 + s*R*C): its response at the z
// that the map assigns to any analogue frequency is the analogue response, its DC
// gain is p*g.
TEST(InputNetwork, SectionIsTheBilinearImageOfItsLowPass)
{
    const InputNetworkParts parts{0.2, 1000, 680, 120000, 82000};
    // The ChHigh section uses twice the 34 kohm resistance of the other modes, and the Low modes
    // carry the 0.5 pad.
    const struct {
        ChannelMode mode;
        int section;
        double resistance;
        double pad;
        bool channel1;
    } cases[] = {
        {ChannelMode::Ch1High, 0, 34000, 1.0, true}, {ChannelMode::Ch1Low, 0, 34000, 0.5, true},
        {ChannelMode::Ch2High, 1, 34000, 1.0, false}, {ChannelMode::Ch2Low, 1, 34000, 0.5, false},
        {ChannelMode::Cascade, 1, 34000, 1.0, false}, {ChannelMode::ChHigh, 0, 68000, 1.0, true},
    };
    for (const double fs : {44100.0, 192000.0, 768000.0}) {
        const Prewarp warp = inputNetworkPrewarp(fs);
        for (const auto& c : cases) {
            const auto design = designInputNetwork<double>(modeValue(c.mode), parts, fs);
            const double gain = c.channel1 ? design.inputGain1 : design.inputGain2;
            const double capacitance = c.channel1 ? InputCapacitanceCh1.lookup(parts.loudness1Rotation)
                                                  : InputCapacitanceCh2.lookup(parts.loudness1Rotation);
            const auto& lanes = design.sections[static_cast<std::size_t>(c.section)];
            const std::vector<double> gains{lanes[0]};
            const std::vector<double> taps{lanes[1], lanes[2]};
            // z = 1 is DC, where the section must give exactly its pad times the channel gain, for
            // example 0.5*g in Ch.1 Low.
            EXPECT_NEAR(integratorResponse(gains, taps, 1.0).real(), c.pad * gain, 1e-12);
            for (const double f : {20.0, 1000.0, 8000.0, 20000.0}) {
                const Complex s = jOmega(f);
                const Complex expected = c.pad * gain / (1.0 + s * c.resistance * capacitance);
                // r = 0 makes zForS the plain bilinear map. The absolute 1e-12 tolerance suits
                // these low-pass responses, whose magnitude never exceeds p*g.
                const Complex actual = integratorResponse(gains, taps, zForS(s, warp.w, warp.t, 0.0));
                EXPECT_LT(std::abs(actual - expected), 1e-12) << fs << " Hz, " << f << " Hz";
            }
        }
    }
}

// The Jump lanes are the bilinear images of H1 = g1*(66.75 + 95.875*R*Cb*s)/Da and
// H2 = g2*62.5/Da, Da = 71 + R*(66.75*Ca + 160.5*Cb)*s + 95.875*R^2*Ca*Cb*s^2, R = 68 kohm.
TEST(InputNetwork, JumpLanesAreTheBilinearImagesOfTheJumpNetwork)
{
    for (const double rotation : {0.0, 0.05, 0.2, 0.998}) {
        const InputNetworkParts parts{rotation, 1200, 560, 100000, 100000};
        for (const double fs : {44100.0, 352800.0}) {
            const auto design = designInputNetwork<double>(modeValue(ChannelMode::Jump), parts, fs);
            const auto& l = design.jumpLanes;
            // Tap 6 must be exactly zero at every rotation and rate.
            EXPECT_EQ(l[6], 0.0);
            const double ca = InputCapacitanceJumpA.lookup(rotation);
            const double cb = InputCapacitanceJumpB.lookup(rotation);
            const double r = 68000;
            const Prewarp warp = inputNetworkPrewarp(fs);
            // At f = 0, s = 0 and Da = 71, so H1 = g1*66.75/71 (about 0.940*g1) and H2 =
            // g2*62.5/71 (about 0.880*g2).
            for (const double f : {0.0, 50.0, 2000.0, 15000.0}) {
                const Complex s = jOmega(f);
                const Complex da = 71.0 + r * (66.75 * ca + 160.5 * cb) * s + 95.875 * r * r * ca * cb * s * s;
                const Complex h1 = design.inputGain1 * (66.75 + 95.875 * r * cb * s) / da;
                const Complex h2 = design.inputGain2 * 62.5 / da;
                const Complex z = zForS(s, warp.w, warp.t, 0.0);
                // Both outputs share the two gains and differ only in their three taps.
                EXPECT_LT(std::abs(integratorResponse({l[0], l[1]}, {l[2], l[3], l[4]}, z) - h1), 1e-12) << f;
                EXPECT_LT(std::abs(integratorResponse({l[0], l[1]}, {l[5], l[6], l[7]}, z) - h2), 1e-12) << f;
            }
        }
    }
}

TEST(InputNetwork, RatesOfZeroOrBelowStayFinite)
{
    // Zero, negative and NaN rates must leave every lane finite in every designed mode. This
    // includes the sections and jump lanes that a mode does not write.
    for (const double fs : {0.0, -44100.0, std::nan("")}) {
        for (int32_t mode = 0; mode <= modeValue(ChannelMode::ChHigh); ++mode) {
            const auto design = designInputNetwork<double>(mode, kDefaultParts, fs);
            for (const auto& section : design.sections) {
                for (const double v : section) {
                    EXPECT_TRUE(std::isfinite(v)) << fs << ", mode " << mode;
                }
            }
            for (const double v : design.jumpLanes) {
                EXPECT_TRUE(std::isfinite(v)) << fs << ", mode " << mode;
            }
        }
    }
}

} // namespace
} // namespace keltor::test
