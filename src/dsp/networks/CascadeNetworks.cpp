/*
 * Designs the two Cascade networks. Each is built as a ladder of parts and pot splits, reduced to
 * a normalised transfer function in double, then discretised by the damped bilinear transform at
 * the shared volume-network prewarp and rounded to T. The output network carries the
 * volume-network gain in its taps, and the inter-stage network carries 0.86 times the first-stage
 * gain.
 */
#include "dsp/networks/CascadeNetworks.h"

#include "dsp/networks/ChannelVolumeNetworks.h"
#include "dsp/networks/DampedBilinear.h"
#include "dsp/networks/LadderNetwork.h"
#include "dsp/networks/LaneRounding.h"
#include "dsp/networks/LowOrderBilinear.h"
#include "dsp/networks/StageGains.h"

namespace keltor {

TransferFunction<double, 2> cascadeInterStageTransfer(const VolumeNetworkInputs& in) noexcept
{
    const MixerParts& p = in.mixer;
    // L2 splits VR3 between the series arm and the shunt to ground: rotation 0 puts all of VR3 in
    // series and none in the shunt.
    const double rotation = in.loudness2Rotation;
    const auto circuit = ladderTransfer(
        series(resistor(kCh2StageSource), capacitor(p.c3), resistor((1.0 - rotation) * p.vr3)),
        resistor(rotation * p.vr3), resistor(p.r10),
        series(resistor(kStageLoadResistance), capacitor(kCh2StageLoadCapacitance)));
    return normalisedTransfer<2>(circuit.numerator, circuit.denominator);
}

TransferFunction<double, 4> cascadeOutputTransfer(const VolumeNetworkInputs& in) noexcept
{
    const MixerParts& p = in.mixer;
    const double rotation = in.loudness1Rotation;
    const auto circuit = ladderTransfer(
        series(resistor(kCh1StageSource), capacitor(p.c4),
               parallel(resistor((1.0 - rotation) * p.vr4), capacitor(p.c5))),
        resistor(rotation * p.vr4), parallel(resistor(p.r9), capacitor(p.c6)),
        series(resistor(kStageLoadResistance), capacitor(kCh1StageLoadCapacitance)));
    return normalisedTransfer<4>(circuit.numerator, circuit.denominator);
}

template <typename T>
CascadeVolumeDesign<T> designVolumeNetworkCascade(const VolumeNetworkInputs& in, double fs) noexcept
{
    const double gain = volumeNetworkGain(in.r44, in.r11);
    const double stageGain = firstStageGain(in.r7, in.r2);
    const Prewarp warp = prewarp(kVolumeNetworkPrewarp, fs);
    // Each network yields 2*Order lanes: eight from the order-4 output network and four from the
    // order-2 inter-stage network.
    return {
        static_cast<T>(gain),
        static_cast<T>(stageGain),
        roundedLanes<T>(dampedBilinearOrder4(cascadeOutputTransfer(in), gain, warp)),
        roundedLanes<T>(dampedBilinearOrder2(cascadeInterStageTransfer(in), kCh2TapScale * stageGain, warp)),
    };
}

template CascadeVolumeDesign<float> designVolumeNetworkCascade<float>(const VolumeNetworkInputs&, double) noexcept;
template CascadeVolumeDesign<double> designVolumeNetworkCascade<double>(const VolumeNetworkInputs&, double) noexcept;

} // namespace keltor
