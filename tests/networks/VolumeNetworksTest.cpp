/*
 * Tests the discrete designers for each volume-network mode: Ch.1, Ch.2, Parallel, Jump, Cascade,
 * Ch.High and Ch.Low. Typed tests pin their lanes at reference points, and a plain test pins the
 * analogue transfer functions behind them. A designers() table reshapes every mode's output into
 * named banks of gains and taps through splitLanes. The property tests walk that table: lanes stay
 * finite at pot ends and for bad rates, zero rotations silence banks, gain parts scale only taps,
 * each rotation shapes only its own network, and the single-channel networks behave as described.
 */
#include "DefaultParts.h"
#include "NetworkResponse.h"
#include "ReferenceValue.h"
#include "dsp/networks/CascadeNetworks.h"
#include "dsp/networks/ChannelVolumeNetworks.h"
#include "dsp/networks/JumpVolumeNetwork.h"
#include "dsp/networks/SingleChannelNetworks.h"
#include "dsp/networks/StageGains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace keltor::test {
namespace {

// Empty typed fixture instantiated over SampleTypes.
template <typename T>
class VolumeNetworksTyped : public ::testing::Test {};
TYPED_TEST_SUITE(VolumeNetworksTyped, SampleTypes);

// Default inputs at 176.4 kHz; the output scale must come out exactly 63.
TYPED_TEST(VolumeNetworksTyped, DefaultCh1AndCh2Networks)
{
    using T = TypeParam;
    const VolumeNetworkInputs in = defaultVolumeInputs();
    const auto ch1 = designVolumeNetworkCh1<T>(in, 176400);
    EXPECT_EQ(ch1.volumeNetworkGain, T(63));
    // Ten lanes for the fifth-order Ch.1 network, split by bank() with order 5.
    expectLanes<T>(ch1.ch1VolumeLanes,
                   std::array<const char*, 10>{"-1.16305", "0.570729", "0.0420796", "7.37111e-4", "1.66769e-4",
                                               "-16.2915", "-45.5160", "-49.5122", "-28.9436", "-9.84239"},
                   "Ch.1");
    // withRotations takes LOUDNESS1, LOUDNESS2 and the taper value lambda, in that order.
    const auto ch2 = designVolumeNetworkCh2<T>(withRotations(in, 0.998, 1.0, 0.998), 176400);
    expectLanes<T>(ch2.ch2VolumeLanes,
                   std::array<const char*, 12>{"-1.35273", "0.730911", "0.109321", "0.0271723", "8.83771e-4",
                                               "1.76399e-4", "3.39949e-3", "-1.17634", "-3.86982", "-14.2972",
                                               "-26.7321", "-18.4833"},
                   "Ch.2");
    // Parallel mode must reproduce the stand-alone Ch.1 and Ch.2 lanes bit for bit at the same
    // inputs.
    const auto parallel = designVolumeNetworkParallel<T>(withRotations(in, 0.998, 1.0, 0.998), 176400);
    EXPECT_EQ(parallel.ch2VolumeLanes, ch2.ch2VolumeLanes);
    EXPECT_EQ(parallel.ch1VolumeLanes,
              designVolumeNetworkCh1<T>(withRotations(in, 0.998, 1.0, 0.998), 176400).ch1VolumeLanes);
}

TYPED_TEST(VolumeNetworksTyped, JumpReferencePoint)
{
    using T = TypeParam;
    const auto jump = designVolumeNetworkJump<T>(withRotations(defaultVolumeInputs(), 0.5, 0.5, 0.5), 352800);
    EXPECT_EQ(jump.volumeNetworkGain, T(63));
    expectLanes<T>(jump.jumpVolumeLanes,
                   std::array<const char*, 10>{"-1.351", "2.310e-2", "2.825e-3", "2.571e-4", "6.637e-5", "-3.048e-1",
                                               "-6.297e-1", "-9.762", "-12.44", "-7.132"},
                   "Jump bank");
    expectLanes<T>(jump.ch1VolumeLanes,
                   std::array<const char*, 10>{"-9.872e-1", "2.237e-2", "2.772e-3", "2.611e-4", "6.743e-5", "-20.95",
                                               "-50.92", "-32.35", "-14.67", "-8.238"},
                   "Ch.1 bank");
}

TYPED_TEST(VolumeNetworksTyped, CascadeReferencePoint)
{
    using T = TypeParam;
    const VolumeNetworkInputs in = withRotations(defaultVolumeInputs(), 0.5, 0.5, 0.5);
    const auto cascade = designVolumeNetworkCascade<T>(in, 352800);
    EXPECT_EQ(cascade.volumeNetworkGain, T(63));
    // The stage gain may differ from 54 by only about one rounding step.
    EXPECT_NEAR(cascade.inputGain1, T(54), 54 * std::numeric_limits<T>::epsilon());
    // The four lanes belong to the second-order cascade bank and the eight to the fourth-order
    // inter-stage bank.
    expectLanes<T>(cascade.cascadeLanes, std::array<const char*, 4>{"-0.1211", "1.238e-4", "-1.206", "-22.3"},
                   "inter-stage");
    expectLanes<T>(cascade.interStageLanes,
                   std::array<const char*, 8>{"-0.9726", "0.0142", "2.113e-3", "1.118e-4", "-21.47", "-52.97", "-52.36",
                                              "-27.32"},
                   "output");
    // With LOUDNESS2 at 0, the last two lanes become exactly zero. ZeroRotationsSilenceTheirBanks
    // checks these lanes as the cascade bank's taps.
    expectLanes<T>(designVolumeNetworkCascade<T>(withRotations(in, 0.5, 0.0, 0.5), 352800).cascadeLanes,
                   std::array<const char*, 4>{"-0.1811", "1.239e-4", "0", "0"}, "inter-stage, LOUDNESS2 at 0");
}

TYPED_TEST(VolumeNetworksTyped, ChHighAndChLowReferencePoint)
{
    using T = TypeParam;
    const VolumeNetworkInputs in = withRotations(defaultVolumeInputs(), 0.5, 0.0, 0.5);
    const auto high = designVolumeNetworkChHigh<T>(in, 352800);
    const auto low = designVolumeNetworkChLow<T>(in, 352800);
    EXPECT_EQ(high.volumeNetworkGain, T(63));
    EXPECT_NEAR(high.inputGain2, T(54), 54 * std::numeric_limits<T>::epsilon());
    // Ch.Low's input stage gain is 1, while Ch.High's is 54.
    EXPECT_NEAR(low.inputGain2, T(1), std::numeric_limits<T>::epsilon());
    // Both single-channel modes share one output network, so both must match the same six lanes.
    const std::array<const char*, 6> output{"-1.032", "0.02284", "1.309e-4", "-23.04", "-53.53", "-30.06"};
    expectLanes<T>(high.chOutputLanes, output, "Ch.High output");
    expectLanes<T>(low.chOutputLanes, output, "Ch.Low output");
    expectLanes<T>(high.interStageLanes,
                   std::array<const char*, 8>{"-0.9816", "0.02578", "4.527e-3", "6.201e-5", "-18.16", "-44.32",
                                              "-20.14", "-12.99"},
                   "Ch.High inter-stage");
    // Seven lanes for order 3: one more than twice the order, matching the four numerator
    // coefficients of chLowInputTransfer.
    expectLanes<T>(low.chLowInputLanes,
                   std::array<const char*, 7>{"-1.735", "0.02648", "4.503e-3", "-0.6339", "-0.8756", "-0.3868",
                                              "-0.2504"},
                   "Ch.Low input");
}

// Double-only variant: returns coefficients 1..N of an N + 1 array, with N named explicitly.
template <std::size_t N>
std::array<double, N> tail(const std::array<double, N + 1>& coefficients)
{
    std::array<double, N> out{};
    for (std::size_t k = 0; k < N; ++k) {
        out[k] = coefficients[k + 1];
    }
    return out;
}

// The transfer functions of the reference point (LOUDNESS1 = LOUDNESS2 = 0.5).
TEST(VolumeNetworks, ReferenceTransferFunctions)
{
    const VolumeNetworkInputs in = withRotations(defaultVolumeInputs(), 0.5, 0.5, 0.5);
    // Every transfer function is compared above order zero, except chLow.b. The inter-stage
    // function is second order.
    const auto interStage = cascadeInterStageTransfer(in);
    expectLanes<double>(tail<2>(interStage.b), std::array<const char*, 2>{"0.011", "1.65e-9"}, "Cascade b");
    expectLanes<double>(tail<2>(interStage.a), std::array<const char*, 2>{"0.02291", "5.042e-7"}, "Cascade a");
    const auto output = cascadeOutputTransfer(in);
    expectLanes<double>(tail<4>(output.b), std::array<const char*, 4>{"0.011", "2.828e-5", "5.717e-9", "1.285e-15"},
                        "Cascade output b");
    expectLanes<double>(tail<4>(output.a), std::array<const char*, 4>{"0.02536", "3.401e-5", "6.8e-9", "1.011e-14"},
                        "Cascade output a");
    const auto chOutput = chOutputTransfer(in);
    expectLanes<double>(tail<3>(chOutput.b), std::array<const char*, 3>{"0.01034", "2.286e-6", "5.139e-13"},
                        "output b");
    expectLanes<double>(tail<3>(chOutput.a), std::array<const char*, 3>{"0.02167", "2.691e-6", "3.532e-12"},
                        "output a");
    const auto chHigh = chHighInterStageTransfer(in);
    expectLanes<double>(tail<4>(chHigh.b), std::array<const char*, 4>{"0.011", "1.067e-5", "2.587e-9", "5.816e-16"},
                        "Ch.High b");
    expectLanes<double>(tail<4>(chHigh.a), std::array<const char*, 4>{"0.04574", "2.859e-5", "3.152e-9", "4.576e-15"},
                        "Ch.High a");
    const auto chLow = chLowInputTransfer(in);
    // The Ch.Low numerator is compared in full because its b0 is non-zero: unlike the other
    // networks it passes DC. b3 equals a3, so its analogue gain tends to 1 at high frequency.
    expectLanes<double>(chLow.b, std::array<const char*, 4>{"0.2504", "2.433e-4", "5.907e-8", "1.328e-14"}, "Ch.Low b");
    expectLanes<double>(tail<3>(chLow.a), std::array<const char*, 3>{"6.284e-4", "6.746e-8", "1.328e-14"}, "Ch.Low a");
}

// Every designer as a list of banks; `scaled` marks the banks whose taps carry the
// volume networks' output scale g.
struct Bank {
    // Label matched by name in ZeroRotationsSilenceTheirBanks and printed in failure messages.
    std::string name;
    std::vector<double> gains;
    std::vector<double> taps;
    // True for banks whose taps carry the output scale g; false for banks whose taps carry a stage
    // gain instead.
    bool scaled;
};

// Splits a design's lane array into gains and taps for a bank of the given order.
template <std::size_t N>
Bank bank(const std::string& name, const std::array<double, N>& lanes, std::size_t order, bool scaled)
{
    Bank b{name, {}, {}, scaled};
    splitLanes(lanes, order, b.gains, b.taps);
    return b;
}

using Designer = std::function<std::vector<Bank>(const VolumeNetworkInputs&, double)>;

// Built once on first call and shared by every property test. The order of banks within each
// designer is fixed, because GainPartsScaleOnlyTaps pairs banks across designs by index.
const std::vector<std::pair<std::string, Designer>>& designers()
{
    static const std::vector<std::pair<std::string, Designer>> all = {
        {"Ch.1", [](const VolumeNetworkInputs& in, double fs) {
             return std::vector<Bank>{bank("ch1", designVolumeNetworkCh1<double>(in, fs).ch1VolumeLanes, 5, true)};
         }},
        {"Ch.2", [](const VolumeNetworkInputs& in, double fs) {
             return std::vector<Bank>{bank("ch2", designVolumeNetworkCh2<double>(in, fs).ch2VolumeLanes, 6, true)};
         }},
        {"Parallel", [](const VolumeNetworkInputs& in, double fs) {
             const auto d = designVolumeNetworkParallel<double>(in, fs);
             return std::vector<Bank>{bank("ch1", d.ch1VolumeLanes, 5, true), bank("ch2", d.ch2VolumeLanes, 6, true)};
         }},
        {"Jump", [](const VolumeNetworkInputs& in, double fs) {
             const auto d = designVolumeNetworkJump<double>(in, fs);
             return std::vector<Bank>{bank("ch1", d.ch1VolumeLanes, 5, true), bank("jump", d.jumpVolumeLanes, 5, true)};
         }},
        {"Cascade", [](const VolumeNetworkInputs& in, double fs) {
             const auto d = designVolumeNetworkCascade<double>(in, fs);
             // The cascade bank carries the first-stage gain from R7 and R2, not g, so it is
             // marked unscaled.
             return std::vector<Bank>{bank("cascade", d.cascadeLanes, 2, false),
                                      bank("interStage", d.interStageLanes, 4, true)};
         }},
        {"Ch.High", [](const VolumeNetworkInputs& in, double fs) {
             const auto d = designVolumeNetworkChHigh<double>(in, fs);
             // In Ch.High the inter-stage bank carries the stage gain, and only the output bank
             // carries g.
             return std::vector<Bank>{bank("interStage", d.interStageLanes, 4, false),
                                      bank("chOutput", d.chOutputLanes, 3, true)};
         }},
        {"Ch.Low", [](const VolumeNetworkInputs& in, double fs) {
             const auto d = designVolumeNetworkChLow<double>(in, fs);
             return std::vector<Bank>{bank("chLowInput", d.chLowInputLanes, 3, false),
                                      bank("chOutput", d.chOutputLanes, 3, true)};
         }},
    };
    return all;
}

// Returns true for an empty vector.
bool allFinite(const std::vector<double>& values)
{
    for (const double v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// Every pot at every end (0-ohm segments included), parts at both ends of their ranges,
// and rates of zero or below: every lane finite.
TEST(VolumeNetworks, FiniteAtEveryPotEnd)
{
    // Smallest values of the part ranges, including the extra single-channel and cascade parts.
    VolumeNetworkInputs small = defaultVolumeInputs();
    small.mixer = {220e-12, 220e-12, 220e-12, 10e-12, 1000, 1000, 2500, 2500};
    small.r46 = 1000;
    small.c26 = 10e-12;
    small.c27 = 10e-12;
    VolumeNetworkInputs large = defaultVolumeInputs();
    large.mixer = {470e-9, 470e-9, 470e-9, 22e-9, 2.2e6, 2.2e6, 1e6, 1e6};
    large.r46 = 2.2e6;
    large.c26 = 22e-9;
    large.c27 = 22e-9;
    for (const VolumeNetworkInputs& parts : {defaultVolumeInputs(), small, large}) {
        for (const double l1 : {0.0, 1.0}) {
            for (const double l2 : {0.0, 1.0}) {
                for (const double lambda : {0.0, 1.0}) {
                    // Zero and negative sample rates must still give finite lanes.
                    for (const double fs : {44100.0, 768000.0, 0.0, -1.0}) {
                        for (const auto& [name, design] : designers()) {
                            for (const Bank& b : design(withRotations(parts, l1, l2, lambda), fs)) {
                                EXPECT_TRUE(allFinite(b.gains) && allFinite(b.taps))
                                    << name << " " << b.name << " L1=" << l1 << " L2=" << l2 << " lambda=" << lambda
                                    << " fs=" << fs;
                            }
                        }
                    }
                }
            }
        }
    }
}

// A volume pot at its ground end silences its bank: taps 0, gains those of the full network.
TEST(VolumeNetworks, ZeroRotationsSilenceTheirBanks)
{
    const VolumeNetworkInputs in = defaultVolumeInputs();
    const struct {
        const char* designer;
        const char* bank;
        double l1;
        double l2;
        double lambda;
    } cases[] = {
        {"Ch.1", "ch1", 0.0, 0.7, 0.5},       {"Ch.2", "ch2", 0.7, 0.0, 0.5},
        {"Parallel", "ch1", 0.0, 0.7, 0.5},   {"Parallel", "ch2", 0.7, 0.0, 0.5},
        {"Jump", "ch1", 0.0, 0.7, 0.5},       {"Jump", "jump", 0.7, 0.0, 0.5},
        {"Cascade", "cascade", 0.7, 0.0, 0.5}, {"Cascade", "interStage", 0.0, 0.7, 0.5},
        {"Ch.High", "interStage", 0.0, 0.7, 0.5},
    };
    // Linear search by designer and bank name; a case whose names matched nothing would pass
    // without checking anything.
    for (const auto& c : cases) {
        for (const auto& [name, design] : designers()) {
            if (name != c.designer) {
                continue;
            }
            for (const Bank& b : design(withRotations(in, c.l1, c.l2, c.lambda), 96000)) {
                if (b.name != c.bank) {
                    continue;
                }
                for (const double tap : b.taps) {
                    EXPECT_EQ(tap, 0.0) << name << " " << b.name;
                }
                for (const double gain : b.gains) {
                    // Gains must stay non-zero and finite, so silencing removes the signal but
                    // keeps the network's poles.
                    EXPECT_TRUE(std::isfinite(gain) && gain != 0.0) << name << " " << b.name;
                }
            }
        }
    }
}

// R11 and R44 change only the output scale g, hence only the taps of the banks that
// carry it; R2, R7 and R8 only the taps of the stage-gain banks.
TEST(VolumeNetworks, GainPartsScaleOnlyTaps)
{
    // Interior rotations, so no bank is silenced and every tap ratio is meaningful.
    const VolumeNetworkInputs base = withRotations(defaultVolumeInputs(), 0.4, 0.6, 0.3);
    VolumeNetworkInputs output = base;
    output.r11 = 3300;
    output.r44 = 47000;
    VolumeNetworkInputs stage = base;
    stage.r2 = 2700;
    stage.r7 = 68000;
    stage.r8 = 150000;
    // Expected factor on the taps of every scaled bank when R44 and R11 change.
    const double outputRatio = volumeNetworkGain(output.r44, output.r11) / volumeNetworkGain(base.r44, base.r11);
    for (const auto& [name, design] : designers()) {
        const auto before = design(base, 192000);
        const auto afterOutput = design(output, 192000);
        const auto afterStage = design(stage, 192000);
        for (std::size_t i = 0; i < before.size(); ++i) {
            // Cascade takes its stage gain from R7 and the single-channel modes from R8; the other
            // modes have no stage-gain bank, so their ratio is 1.
            const double stageRatio =
                name == "Cascade"  ? firstStageGain(stage.r7, stage.r2) / firstStageGain(base.r7, base.r2)
                : name == "Ch.High" ? firstStageGain(stage.r8, stage.r2) / firstStageGain(base.r8, base.r2)
                : name == "Ch.Low"  ? firstStageGain(stage.r8, stage.r2) / firstStageGain(base.r8, base.r2)
                                    : 1.0;
            // Gain parts must leave the gains bit-identical, not merely close.
            EXPECT_EQ(afterOutput[i].gains, before[i].gains) << name << " " << before[i].name;
            EXPECT_EQ(afterStage[i].gains, before[i].gains) << name << " " << before[i].name;
            for (std::size_t k = 0; k < before[i].taps.size(); ++k) {
                const double tap = before[i].taps[k];
                // Each bank takes exactly one of the two scales: scaled banks follow the output
                // ratio and ignore stage parts, and unscaled banks do the reverse.
                const double scaledOutput = before[i].scaled ? outputRatio * tap : tap;
                const double scaledStage = before[i].scaled ? tap : stageRatio * tap;
                const std::string where = name + " " + before[i].name;
                // The tolerance is relative to the original tap, so a zero tap must stay exactly
                // zero.
                EXPECT_NEAR(afterOutput[i].taps[k], scaledOutput, 1e-12 * std::fabs(tap)) << where;
                EXPECT_NEAR(afterStage[i].taps[k], scaledStage, 1e-12 * std::fabs(tap)) << where;
            }
        }
    }
}

// In the Ch.2 modes the undriven Ch.1 pot is split by the volume-network taper value,
// not by the stored LOUDNESS1 rotation; in Jump that value shapes only the Ch.2-driven
// network (capped at 0.97) and the stored rotation only the Ch.1-driven one.
TEST(VolumeNetworks, WhichRotationShapesWhichNetwork)
{
    const VolumeNetworkInputs in = withRotations(defaultVolumeInputs(), 0.6, 0.5, 0.57);
    const auto ch2 = designVolumeNetworkCh2<double>(in, 96000).ch2VolumeLanes;
    // Moving the stored LOUDNESS1 from 0.6 to 0.1 must leave the Ch.2 lanes unchanged.
    EXPECT_EQ(designVolumeNetworkCh2<double>(withRotations(in, 0.1, 0.5, 0.57), 96000).ch2VolumeLanes, ch2);
    // Moving lambda from 0.57 to 0.11 must change them.
    EXPECT_NE(designVolumeNetworkCh2<double>(withRotations(in, 0.6, 0.5, 0.11), 96000).ch2VolumeLanes, ch2);

    const auto jump = designVolumeNetworkJump<double>(in, 96000);
    const auto otherLambda = designVolumeNetworkJump<double>(withRotations(in, 0.6, 0.5, 0.11), 96000);
    const auto otherStored = designVolumeNetworkJump<double>(withRotations(in, 0.1, 0.5, 0.57), 96000);
    // In Jump, lambda leaves the Ch.1 bank untouched and changes only the Jump bank; the stored
    // rotation does the opposite.
    EXPECT_EQ(otherLambda.ch1VolumeLanes, jump.ch1VolumeLanes);
    EXPECT_NE(otherLambda.jumpVolumeLanes, jump.jumpVolumeLanes);
    EXPECT_EQ(otherStored.jumpVolumeLanes, jump.jumpVolumeLanes);
    EXPECT_NE(otherStored.ch1VolumeLanes, jump.ch1VolumeLanes);
    // Because of the 0.97 cap, lambda values of 0.99 and 0.998 must give the same Jump lanes as
    // 0.97.
    const auto capped = designVolumeNetworkJump<double>(withRotations(in, 0.6, 0.5, 0.97), 96000).jumpVolumeLanes;
    EXPECT_EQ(designVolumeNetworkJump<double>(withRotations(in, 0.6, 0.5, 0.99), 96000).jumpVolumeLanes, capped);
    EXPECT_EQ(designVolumeNetworkJump<double>(withRotations(in, 0.6, 0.5, 0.998), 96000).jumpVolumeLanes, capped);
}

// The output network is the same in both single-channel modes and depends only on
// R9, R10, C4, C6 (and g); the Ch.Low input network holds its rotation in
// [0.009, 0.997], never mutes (DC gain K*rho*Rp/(R46 + Rp)) and tends to K at the top.
TEST(VolumeNetworks, SingleChannelNetworks)
{
    const VolumeNetworkInputs in = withRotations(defaultVolumeInputs(), 0.3, 0.0, 0.3);
    const auto high = designVolumeNetworkChHigh<double>(in, 96000);
    const auto low = designVolumeNetworkChLow<double>(in, 96000);
    EXPECT_EQ(high.chOutputLanes, low.chOutputLanes);
    VolumeNetworkInputs outputParts = in;
    // Changes only the four output-network parts, so the input lanes must not move while the
    // output lanes must.
    outputParts.mixer.r9 = 220000;
    outputParts.mixer.r10 = 1e6;
    outputParts.mixer.c4 = 47e-9;
    outputParts.mixer.c6 = 1e-9;
    const auto changed = designVolumeNetworkChLow<double>(outputParts, 96000);
    EXPECT_EQ(changed.chLowInputLanes, low.chLowInputLanes);
    EXPECT_NE(changed.chOutputLanes, low.chOutputLanes);

    // Sets LOUDNESS1 and lambda to the same rotation, with LOUDNESS2 at 0.
    const auto lanesAt = [&](double rotation) {
        return designVolumeNetworkChLow<double>(withRotations(in, rotation, 0.0, rotation), 96000).chLowInputLanes;
    };
    // Rotations below 0.009 clamp to 0.009 and those above 0.997 to 0.997, e.g. 0.0 and 0.005 both
    // give the 0.009 lanes.
    EXPECT_EQ(lanesAt(0.0), lanesAt(0.009));
    EXPECT_EQ(lanesAt(0.005), lanesAt(0.009));
    EXPECT_EQ(lanesAt(0.998), lanesAt(0.997));
    EXPECT_NE(lanesAt(0.5), lanesAt(0.009));
    for (const double rotation : {0.0, 0.3, 1.0}) {
        const VolumeNetworkInputs at = withRotations(in, rotation, 0.0, rotation);
        const auto d = designVolumeNetworkChLow<double>(at, 96000);
        std::vector<double> gains;
        std::vector<double> taps;
        splitLanes(d.chLowInputLanes, 3, gains, taps);
        // Worked ends: rotation 0.0 gives rho 0.009 and rotation 1.0 gives rho 0.997, so the DC
        // gain never reaches zero.
        const double rho = std::clamp(rotation, 0.009, 0.997);
        const double pot = at.mixer.vr3 / 0.997;
        // The bank's response evaluated at 1.0 must equal K*rho*Rp/(R46 + Rp), with K = inputGain2
        // and Rp = VR3/0.997.
        EXPECT_NEAR(integratorResponse(gains, taps, 1.0).real(), d.inputGain2 * rho * pot / (at.r46 + pot), 1e-12);
        const auto h = chLowInputTransfer(at);
        // Equal leading coefficients give a unity analogue high-frequency limit, which the stage
        // gain K then scales.
        EXPECT_NEAR(h.b[3], h.a[3], 1e-15 * h.a[3]);
    }
}

} // namespace
} // namespace keltor::test
