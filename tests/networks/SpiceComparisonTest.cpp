// Every network given as a netlist, checked against ngspice: the analogue response
// that the designed lanes imply (the lanes' z-domain response, evaluated at the z
// that the design's bilinear map assigns to s = j*omega, so the comparison is exact
// at every frequency) must match ngspice's AC analysis of the netlist, scaled by the
// network's gain, at default and extreme settings and at every main-domain rate.
//
// Tolerances, relative to the peak of the response over 20 Hz .. 20 kHz:
// - ngspice solves the linear circuit in double precision and prints 15 digits.
//   Lanes designed in double are exact images of H(s), so only rounding remains
//   (measured below 1e-12): 1e-9, far below what one wrong term in one coefficient
//   would cause (1e-6 and more).
// - The float build's lanes are the double lanes rounded to 24 bits (about 6e-8
//   each); the integrator form does not amplify that much (measured below 1e-6): 1e-5.
// - The voiced forms depart from the exact image by design: the order-4 form's P0
//   term (up to 0.9 % of the peak at 44.1 kHz, 0.02 % at 352.8 kHz): 2e-2; the tone
//   stack's own mapping of its s^-2 terms (up to 0.2 % at 44.1 kHz): 5e-3. For those
//   networks the exact damped bilinear image of the designed H(s) is checked too, at
//   the tight tolerances, so the circuit algebra itself is held to full precision.
#include "DefaultParts.h"
#include "NetworkNetlists.h"
#include "NetworkResponse.h"
#include "SpiceDeck.h"
#include "dsp/networks/CascadeNetworks.h"
#include "dsp/networks/ChannelVolumeNetworks.h"
#include "dsp/networks/DampedBilinear.h"
#include "dsp/networks/InputCapacitanceTaper.h"
#include "dsp/networks/InputNetwork.h"
#include "dsp/networks/JumpVolumeNetwork.h"
#include "dsp/networks/SingleChannelNetworks.h"
#include "dsp/networks/StageGains.h"
#include "dsp/networks/ToneStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace keltor::test {
namespace {

constexpr std::array<double, 10> kMainRates = {44100,  48000,  88200,  96000,  176400,
                                               192000, 352800, 384000, 705600, 768000};

struct Lanes {
    std::vector<double> gains;
    std::vector<double> taps;
};

template <typename T, std::size_t N>
Lanes lanesOf(const std::array<T, N>& lanes, std::size_t order)
{
    Lanes out;
    splitLanes(lanes, order, out.gains, out.taps);
    return out;
}

struct Case {
    std::string label;
    SpiceProbe probe;
    double gain = 1.0;                                   // designed = gain * netlist
    std::function<Lanes(double fs, bool single)> design; // lanes at a rate, double or float build
    double prewarpHz = 5000.0;
    double damping = 0.001;
    std::function<Complex(Complex)> departure = nullptr; // designed / netlist where the design departs
};

struct Tolerances {
    double doubleBuild = 1e-9;
    double floatBuild = 1e-5;
};

constexpr Tolerances kOrder4Voicing{2e-2, 2e-2};
constexpr Tolerances kToneStackVoicing{5e-3, 5e-3};

// The exact damped bilinear image of a transfer function, rounded like the build's lanes.
template <std::size_t Order>
Lanes exactImage(const TransferFunction<double, Order>& h, double fs, double prewarpHz, double gain, bool single)
{
    auto lanes = dampedBilinear<Order>(h, fs, prewarpHz, 0.001, gain);
    if (single) {
        for (double& v : lanes) {
            v = static_cast<float>(v);
        }
    }
    return lanesOf(lanes, Order);
}

void compareWithSpice(const std::vector<Case>& cases, const Tolerances& tolerance)
{
    if (!ngspiceAvailable()) {
        GTEST_SKIP() << "ngspice is not installed (apt-get install ngspice)";
    }
    std::vector<SpiceProbe> probes;
    for (const Case& c : cases) {
        probes.push_back(c.probe);
    }
    const SpiceSweep sweep = runSpice(probes, 8, 20.0, 20000.0);
    ASSERT_TRUE(sweep.ok) << sweep.error;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        std::vector<Complex> expected;
        double peak = 0.0;
        for (std::size_t k = 0; k < sweep.frequencies.size(); ++k) {
            Complex h = c.gain * sweep.responses[i][k];
            if (c.departure) {
                h *= c.departure(jOmega(sweep.frequencies[k]));
            }
            expected.push_back(h);
            peak = std::max(peak, std::abs(h));
        }
        for (const bool single : {false, true}) {
            const double allowed = single ? tolerance.floatBuild : tolerance.doubleBuild;
            for (const double fs : kMainRates) {
                const Lanes lanes = c.design(fs, single);
                const Prewarp warp = prewarp(c.prewarpHz, fs);
                double worst = 0.0;
                for (std::size_t k = 0; k < sweep.frequencies.size(); ++k) {
                    const Complex z = zForS(jOmega(sweep.frequencies[k]), warp.w, warp.t, c.damping);
                    const Complex designed = integratorResponse(lanes.gains, lanes.taps, z);
                    const double error = std::abs(designed - expected[k]);
                    worst = std::max(worst, peak > 0.0 ? error / peak : error);
                }
                EXPECT_LE(worst, allowed) << c.label << (single ? " (float)" : " (double)") << " at " << fs << " Hz";
            }
        }
    }
}

// Parts at the other ends of their ranges: smallest pots and mixing resistors, large capacitors.
VolumeNetworkInputs extremeParts(VolumeNetworkInputs in)
{
    in.mixer = {470e-9, 220e-12, 470e-9, 10e-12, 1000, 2.2e6, 2500, 2500};
    in.r44 = 220000;
    in.r11 = 100;
    in.r46 = 1000;
    in.c26 = 22e-9;
    in.c27 = 10e-12;
    in.r8 = 220000;
    in.r2 = 22000;
    in.r7 = 100;
    return in;
}

std::string settingLabel(const char* name, const VolumeNetworkInputs& in)
{
    return std::string(name) + " L1=" + std::to_string(in.loudness1Rotation) +
           " L2=" + std::to_string(in.loudness2Rotation) + " lambda=" + std::to_string(in.volumeTaperRotation);
}

std::vector<VolumeNetworkInputs> volumeSettings()
{
    const VolumeNetworkInputs d = defaultVolumeInputs();
    return {
        withRotations(d, 0.998, 0.0, 0.998), // every knob at its default
        withRotations(d, 0.5, 0.5, 0.5),
        withRotations(d, 1.0, 1.0, 1.0),     // upper pot segments at 0 ohm
        withRotations(d, 0.0, 1.0, 0.0),     // Ch.1 wiper at ground
        withRotations(d, 0.998, 0.0, 0.0),
        withRotations(extremeParts(d), 0.3, 0.7, 0.97),
        withRotations(extremeParts(d), 1.0, 0.0, 1.0),
    };
}

TEST(SpiceComparison, InputSections)
{
    std::vector<Case> cases;
    for (const double rotation : {0.0, 0.058, 0.5, 0.998}) {
        for (const auto& [resistance, form, pad] :
             {std::tuple{34000.0, 1, 1.0}, std::tuple{34000.0, 2, 0.5}, std::tuple{68000.0, 1, 1.0}}) {
            const double capacitance =
                form == 1 ? InputCapacitanceCh1.lookup(rotation) : InputCapacitanceCh2.lookup(rotation);
            const double gain = 1.3;
            cases.push_back({"input section R=" + std::to_string(resistance) + " rho=" + std::to_string(rotation),
                             inputSectionNetlist(resistance, capacitance), pad * gain,
                             [=](double fs, bool single) {
                                 const auto lanes =
                                     inputSectionLanes(resistance, capacitance, gain, pad, inputNetworkPrewarp(fs));
                                 std::array<double, 3> used = lanes;
                                 if (single) {
                                     for (double& v : used) {
                                         v = static_cast<float>(v);
                                     }
                                 }
                                 return lanesOf(used, 1);
                             },
                             8000.0, 0.0});
        }
    }
    compareWithSpice(cases, {});
}

TEST(SpiceComparison, Ch1AndCh2VolumeNetworks)
{
    std::vector<Case> cases;
    for (const VolumeNetworkInputs& in : volumeSettings()) {
        const double g = volumeNetworkGain(in.r44, in.r11);
        cases.push_back({settingLabel("Ch.1", in),
                         ch1MixerNetlist(in.mixer, in.loudness1Rotation, in.loudness2Rotation, 34000), g,
                         [=](double fs, bool single) {
                             return single ? lanesOf(designVolumeNetworkCh1<float>(in, fs).ch1VolumeLanes, 5)
                                           : lanesOf(designVolumeNetworkCh1<double>(in, fs).ch1VolumeLanes, 5);
                         }});
        cases.push_back({settingLabel("Ch.2", in),
                         ch2MixerNetlist(in.mixer, in.volumeTaperRotation, in.loudness2Rotation, 40000), 0.86 * g,
                         [=](double fs, bool single) {
                             return single ? lanesOf(designVolumeNetworkCh2<float>(in, fs).ch2VolumeLanes, 6)
                                           : lanesOf(designVolumeNetworkCh2<double>(in, fs).ch2VolumeLanes, 6);
                         }});
        cases.push_back({settingLabel("Jump Ch.2", in),
                         jumpCh2Netlist(in.mixer, in.volumeTaperRotation, in.loudness2Rotation), 0.86 * g,
                         [=](double fs, bool single) {
                             return single ? lanesOf(designVolumeNetworkJump<float>(in, fs).jumpVolumeLanes, 5)
                                           : lanesOf(designVolumeNetworkJump<double>(in, fs).jumpVolumeLanes, 5);
                         }});
    }
    compareWithSpice(cases, {});
}

TEST(SpiceComparison, CascadeNetworks)
{
    std::vector<Case> exact;
    std::vector<Case> voiced;
    for (const VolumeNetworkInputs& in : volumeSettings()) {
        const double g = volumeNetworkGain(in.r44, in.r11);
        const double k = 0.86 * firstStageGain(in.r7, in.r2);
        exact.push_back({settingLabel("Cascade inter-stage", in), cascadeInterStageNetlist(in), k,
                         [=](double fs, bool single) {
                             return single ? lanesOf(designVolumeNetworkCascade<float>(in, fs).cascadeLanes, 2)
                                           : lanesOf(designVolumeNetworkCascade<double>(in, fs).cascadeLanes, 2);
                         }});
        exact.push_back({settingLabel("Cascade output, exact image", in), cascadeOutputNetlist(in), g,
                         [=](double fs, bool single) {
                             return exactImage(cascadeOutputTransfer(in), fs, 5000.0, g, single);
                         }});
        voiced.push_back({settingLabel("Cascade output", in), cascadeOutputNetlist(in), g, [=](double fs, bool single) {
                              return single ? lanesOf(designVolumeNetworkCascade<float>(in, fs).interStageLanes, 4)
                                            : lanesOf(designVolumeNetworkCascade<double>(in, fs).interStageLanes, 4);
                          }});
    }
    compareWithSpice(exact, {});
    compareWithSpice(voiced, kOrder4Voicing);
}

// The output network keeps two denominator terms of the netlist out (its voicing):
// the netlist's response times D_designed / D_netlist is the designed one.
Complex outputNetworkDeparture(const VolumeNetworkInputs& in, Complex s)
{
    const TransferFunction<double, 3> designed = chOutputTransfer(in);
    const double c4 = in.mixer.c4;
    const double c6 = in.mixer.c6;
    const double r9 = in.mixer.r9;
    const double r10 = in.mixer.r10;
    const double rg = 5000.0;
    const double cg = 45e-12;
    TransferFunction<double, 3> netlist = designed;
    netlist.a[2] += c4 * cg * rg * r10;
    netlist.a[3] += c4 * c6 * cg * r9 * rg * r10;
    netlist.b = {1.0, 0.0, 0.0, 0.0};
    TransferFunction<double, 3> designedDenominator = designed;
    designedDenominator.b = {1.0, 0.0, 0.0, 0.0};
    return analogueResponse(designedDenominator, s) / analogueResponse(netlist, s);
}

TEST(SpiceComparison, ChHighAndChLowNetworks)
{
    std::vector<Case> cases;
    std::vector<Case> voiced;
    for (const VolumeNetworkInputs& in : volumeSettings()) {
        const double g = volumeNetworkGain(in.r44, in.r11);
        const double k = firstStageGain(in.r8, in.r2);
        voiced.push_back({settingLabel("Ch.High inter-stage", in), chHighInterStageNetlist(in), k,
                          [=](double fs, bool single) {
                              return single ? lanesOf(designVolumeNetworkChHigh<float>(in, fs).interStageLanes, 4)
                                            : lanesOf(designVolumeNetworkChHigh<double>(in, fs).interStageLanes, 4);
                          }});
        cases.push_back({settingLabel("Ch.High inter-stage, exact image", in), chHighInterStageNetlist(in), k,
                         [=](double fs, bool single) {
                             return exactImage(chHighInterStageTransfer(in), fs, 5000.0, k, single);
                         }});
        cases.push_back({settingLabel("Ch.Low input", in), chLowInputNetlist(in), relativeFirstStageGain(in.r8, in.r2),
                         [=](double fs, bool single) {
                             return single ? lanesOf(designVolumeNetworkChLow<float>(in, fs).chLowInputLanes, 3)
                                           : lanesOf(designVolumeNetworkChLow<double>(in, fs).chLowInputLanes, 3);
                         }});
        Case output{settingLabel("output", in), chOutputNetlist(in), g, [=](double fs, bool single) {
                        return single ? lanesOf(designVolumeNetworkChHigh<float>(in, fs).chOutputLanes, 3)
                                      : lanesOf(designVolumeNetworkChLow<double>(in, fs).chOutputLanes, 3);
                    }};
        output.departure = [=](Complex s) { return outputNetworkDeparture(in, s); };
        cases.push_back(output);
    }
    compareWithSpice(cases, {});
    compareWithSpice(voiced, kOrder4Voicing);
}

TEST(SpiceComparison, ToneStack)
{
    struct Setting {
        ToneStackKnobs knobs;
        double bass;
        double middle;
        double treble;
    };
    const ToneStackKnobs example{10, 1, 4.5, 10, 8, 10, 5, 6, 6};
    ToneStackKnobs masterIn = example;
    masterIn.master = 7;
    masterIn.bypassMaster = 0;
    ToneStackKnobs masterTopInCircuit = example;
    masterTopInCircuit.bypassMaster = 0;
    ToneStackKnobs smallParts{9.99, 1, 0, 0, 0, 0, 0, 0, 0};
    ToneStackKnobs largeParts{10, 1, 10, 10, 10, 10, 10, 10, 10};
    const std::vector<Setting> settings = {
        {example, 0.028, 0.4, 0.7},  // master pot removed
        {masterIn, 0.028, 0.4, 0.7}, // master at 7
        {masterTopInCircuit, 0.11, 0.4, 0.5},
        {example, 0.0, 0.0, 0.0},    // BASS, MIDDLE and TREBLE at 0: CT = 0, third order
        {example, 1.0, 0.97, 1.0},
        {smallParts, 0.5, 0.2, 0.86},
        {largeParts, 0.31, 0.043, 0.13},
    };
    std::vector<Case> exact;
    std::vector<Case> voiced;
    for (const Setting& s : settings) {
        const ToneStackParts parts = toneStackParts(s.knobs, s.knobs.c10 == 0 ? 2500.0 : 25000.0);
        Case c{"tone stack bass=" + std::to_string(s.bass) + " middle=" + std::to_string(s.middle) +
                   " treble=" + std::to_string(s.treble) + " master=" + std::to_string(parts.masterRotation),
               toneStackNetlist(parts, s.bass, s.middle, s.treble), 1.0, [=](double fs, bool single) {
                   return single ? lanesOf(designToneStack<float>(parts, s.bass, s.middle, s.treble, fs), 4)
                                 : lanesOf(designToneStack<double>(parts, s.bass, s.middle, s.treble, fs), 4);
               }};
        c.prewarpHz = 2000.0;
        voiced.push_back(c);
        c.label += ", exact image";
        c.design = [=](double fs, bool single) {
            return exactImage(toneStackTransfer(parts, s.bass, s.middle, s.treble), fs, 2000.0, 1.0, single);
        };
        exact.push_back(c);
    }
    compareWithSpice(exact, {});
    compareWithSpice(voiced, kToneStackVoicing);
}

} // namespace
} // namespace keltor::test
