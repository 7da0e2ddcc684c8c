/*
 * Builds the two volume networks of the Jump mode. Both transfer functions are formed in double
 * and discretised at fs by dampedBilinear5 with the shared volume gain. Only the Ch.2-driven taps
 * also get kCh2TapScale. Each result is then rounded lane by lane to T.
 */
#include "dsp/networks/JumpVolumeNetwork.h"

#include "dsp/networks/ChannelVolumeNetworks.h"
#include "dsp/networks/DampedBilinear.h"
#include "dsp/networks/LaneRounding.h"
#include "dsp/networks/StageGains.h"

namespace keltor {

TransferFunction<double, 5> jumpVolumeTransfer(const VolumeNetworkInputs& in) noexcept
{
    return jumpCh2NetworkCoefficients<double>(in.mixer, in.volumeTaperRotation, in.loudness2Rotation);
}

template <typename T>
JumpVolumeDesign<T> designVolumeNetworkJump(const VolumeNetworkInputs& in, double fs) noexcept
{
    // The gain is computed once so that both networks carry the same R44/R11 scale, 63 at the
    // default parts.
    const double gain = volumeNetworkGain(in.r44, in.r11);
    return {static_cast<T>(gain), roundedLanes<T>(dampedBilinear5(ch1VolumeTransfer(in), fs, gain)),
            roundedLanes<T>(dampedBilinear5(jumpVolumeTransfer(in), fs, kCh2TapScale * gain))};
}

// Only the float and double designs are instantiated, so other sample types fail to link.
template JumpVolumeDesign<float> designVolumeNetworkJump<float>(const VolumeNetworkInputs&, double) noexcept;
template JumpVolumeDesign<double> designVolumeNetworkJump<double>(const VolumeNetworkInputs&, double) noexcept;

} // namespace keltor
