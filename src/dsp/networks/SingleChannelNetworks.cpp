/*
 * Builds the Ch.High and Ch.Low volume networks. Each transfer function is formed in double from
 * the mixer parts and the loudness rotation, either through ladderTransfer and normalisedTransfer
 * or written out term by term. Both modes discretise with one warp, from kVolumeNetworkPrewarp and
 * fs, using the closed forms of LowOrderBilinear. The lanes are then rounded to the sample type.
 * The modes share the order-3 output network scaled by the volume gain, but differ in the first
 * network and its stage gain: absolute for Ch.High, relative to 54 for Ch.Low.
 */
#include "dsp/networks/SingleChannelNetworks.h"

#include "dsp/networks/CascadeNetworks.h"
#include "dsp/networks/ChannelVolumeNetworks.h"
#include "dsp/networks/DampedBilinear.h"
#include "dsp/networks/LadderNetwork.h"
#include "dsp/networks/LaneRounding.h"
#include "dsp/networks/LowOrderBilinear.h"
#include "dsp/networks/StageGains.h"

#include <cmath>

namespace keltor {

namespace {

// The limits keep both pot segments of the Ch.Low divider nonzero.
constexpr double kChLowMinimumRotation = 0.009;
constexpr double kChLowMaximumRotation = 0.997;

// The stage's grid stopper and input capacitance in parallel with the pot's lower leg.
auto loadedLowerLeg(double lowerLeg) noexcept
{
    // ladderTransfer takes one shunt element, so the stage's load is folded into the lower leg
    // here.
    return parallel(resistor(lowerLeg), series(resistor(kStageLoadResistance), capacitor(kCh1StageLoadCapacitance)));
}

} // namespace

double chLowInputRotation(double loudness1Rotation) noexcept
{
    // Clamps to [0.009, 0.997]: 0 becomes 0.009, 1 becomes 0.997, and 0.5 passes through. fmax
    // returns its non-NaN argument, so a NaN rotation becomes 0.009.
    return std::fmin(std::fmax(loudness1Rotation, kChLowMinimumRotation), kChLowMaximumRotation);
}

// The output network as the original preamp voices it: its a2 and a3 leave out the
// terms C4*Cg*Rg*R10 and C4*C6*Cg*R9*Rg*R10 of the netlist's determinant (the
// numerator and a1 are the netlist's own).
TransferFunction<double, 3> chOutputTransfer(const VolumeNetworkInputs& in) noexcept
{
    const double rs = kCh1StageSource;
    const double rg = kStageLoadResistance;
    const double cg = kCh1StageLoadCapacitance;
    const double c4 = in.mixer.c4;
    const double c6 = in.mixer.c6;
    const double r9 = in.mixer.r9;
    const double r10 = in.mixer.r10;
    // h.b[0] stays 0 from value-initialisation, which gives the b0 = 0 that dampedBilinearOrder3
    // assumes.
    TransferFunction<double, 3> h{};
    h.a[0] = 1.0;
    h.a[1] = c4 * (rs + r9 + r10) + c6 * r9 + cg * (rg + r10);
    h.a[2] = c4 * c6 * r9 * (rs + r10) + c4 * cg * (rs + r9) * (rg + r10) + c6 * cg * r9 * (rg + r10);
    h.a[3] = c4 * c6 * cg * r9 * rs * (rg + r10);
    h.b[1] = c4 * r10;
    // b2 and b3 share the factor b1 = C4*R10, so they are built on it.
    h.b[2] = h.b[1] * (c6 * r9 + rg * cg);
    h.b[3] = h.b[1] * c6 * r9 * rg * cg;
    return h;
}

TransferFunction<double, 4> chHighInterStageTransfer(const VolumeNetworkInputs& in) noexcept
{
    const double rotation = in.loudness1Rotation;
    const double vr3 = in.mixer.vr3;
    // The source, C3, R46||C26 and the upper pot segment||C27 form one series element ahead of the
    // loaded lower leg. The rotation is used here without a clamp.
    const auto circuit = ladderTransfer(series(resistor(kCh1StageSource), capacitor(in.mixer.c3),
                                               parallel(resistor(in.r46), capacitor(in.c26)),
                                               parallel(resistor((1.0 - rotation) * vr3), capacitor(in.c27))),
                                        loadedLowerLeg(rotation * vr3));
    // The static_assert in normalisedTransfer rejects a ladder whose polynomials exceed order 4.
    return normalisedTransfer<4>(circuit.numerator, circuit.denominator);
}

TransferFunction<double, 3> chLowInputTransfer(const VolumeNetworkInputs& in) noexcept
{
    const double rotation = chLowInputRotation(in.loudness1Rotation);
    // Scaling by 1/0.997 makes the clamped maximum rotation give a lower leg of exactly VR3: 0.997
    // * VR3/0.997 = VR3.
    const double pot = in.mixer.vr3 * kChLowPotScale;
    // With no source resistance or C3 in series, the numerator keeps a constant term. That is why
    // this network goes through the order-3 form with DC.
    const auto circuit = ladderTransfer(series(parallel(resistor(in.r46), capacitor(in.c26)),
                                               parallel(resistor((1.0 - rotation) * pot), capacitor(in.c27))),
                                        loadedLowerLeg(rotation * pot));
    return normalisedTransfer<3>(circuit.numerator, circuit.denominator);
}

template <typename T>
ChHighVolumeDesign<T> designVolumeNetworkChHigh(const VolumeNetworkInputs& in, double fs) noexcept
{
    const double gain = volumeNetworkGain(in.r44, in.r11);
    // This is 54 at the default parts and sets the inter-stage network's taps.
    const double stageGain = firstStageGain(in.r8, in.r2);
    const Prewarp warp = prewarp(kVolumeNetworkPrewarp, fs);
    // The order here follows the field order of ChHighVolumeDesign: gain, stage gain, inter-stage
    // lanes, output lanes.
    return {
        static_cast<T>(gain),
        static_cast<T>(stageGain),
        roundedLanes<T>(dampedBilinearOrder4(chHighInterStageTransfer(in), stageGain, warp)),
        roundedLanes<T>(dampedBilinearOrder3(chOutputTransfer(in), gain, warp)),
    };
}

template <typename T>
ChLowVolumeDesign<T> designVolumeNetworkChLow(const VolumeNetworkInputs& in, double fs) noexcept
{
    const double gain = volumeNetworkGain(in.r44, in.r11);
    // The relative gain is 1 at the default parts, because the Ch.Low input network carries no
    // absolute stage gain.
    const double stageGain = relativeFirstStageGain(in.r8, in.r2);
    const Prewarp warp = prewarp(kVolumeNetworkPrewarp, fs);
    return {
        static_cast<T>(gain),
        static_cast<T>(stageGain),
        roundedLanes<T>(dampedBilinearOrder3WithDc(chLowInputTransfer(in), stageGain, warp)),
        roundedLanes<T>(dampedBilinearOrder3(chOutputTransfer(in), gain, warp)),
    };
}

// Each design is instantiated for float and double only.
template ChHighVolumeDesign<float> designVolumeNetworkChHigh<float>(const VolumeNetworkInputs&, double) noexcept;
template ChHighVolumeDesign<double> designVolumeNetworkChHigh<double>(const VolumeNetworkInputs&, double) noexcept;
template ChLowVolumeDesign<float> designVolumeNetworkChLow<float>(const VolumeNetworkInputs&, double) noexcept;
template ChLowVolumeDesign<double> designVolumeNetworkChLow<double>(const VolumeNetworkInputs&, double) noexcept;

} // namespace keltor
