/*
 * Designs the volume networks of the Ch.1, Ch.2 and Parallel modes. Each takes a transfer function
 * from the mixer coefficients in double, discretises it by the damped bilinear transform and
 * rounds the lanes to T. Both designers compute the same output gain from R44 and R11 and apply it
 * through the tap scale.
 */
#include "dsp/networks/ChannelVolumeNetworks.h"

#include "dsp/networks/DampedBilinear.h"
#include "dsp/networks/LaneRounding.h"
#include "dsp/networks/StageGains.h"

namespace keltor {

TransferFunction<double, 5> ch1VolumeTransfer(const VolumeNetworkInputs& in) noexcept
{
    return mixerNetworkCoefficients<double>(in.mixer, in.loudness1Rotation, in.loudness2Rotation, kCh1StageSource);
}

TransferFunction<double, 6> ch2VolumeTransfer(const VolumeNetworkInputs& in) noexcept
{
    // The volume-network taper rotation takes the place that loudness1Rotation has in the Ch.1
    // network.
    return ch2NetworkCoefficients<double>(in.mixer, in.volumeTaperRotation, in.loudness2Rotation, kCh2StageSource);
}

template <typename T>
Ch1VolumeDesign<T> designVolumeNetworkCh1(const VolumeNetworkInputs& in, double fs) noexcept
{
    const double gain = volumeNetworkGain(in.r44, in.r11);
    // The result has ten lanes: five gains, then five taps scaled by the gain.
    return {static_cast<T>(gain), roundedLanes<T>(dampedBilinear5(ch1VolumeTransfer(in), fs, gain))};
}

template <typename T>
Ch2VolumeDesign<T> designVolumeNetworkCh2(const VolumeNetworkInputs& in, double fs) noexcept
{
    const double gain = volumeNetworkGain(in.r44, in.r11);
    // The taps carry 0.86 of the gain, so a gain of 2 scales them by 1.72.
    return {static_cast<T>(gain),
            roundedLanes<T>(dampedBilinear6(ch2VolumeTransfer(in), fs, kVolumeNetworkPrewarp, kCh2TapScale * gain,
                                            kVolumeNetworkDamping))};
}

template <typename T>
ParallelVolumeDesign<T> designVolumeNetworkParallel(const VolumeNetworkInputs& in, double fs) noexcept
{
    // The same inputs give both designs the same gain, so the Ch.2 copy is dropped.
    const auto ch1 = designVolumeNetworkCh1<T>(in, fs);
    const auto ch2 = designVolumeNetworkCh2<T>(in, fs);
    return {ch1.volumeNetworkGain, ch1.ch1VolumeLanes, ch2.ch2VolumeLanes};
}

template Ch1VolumeDesign<float> designVolumeNetworkCh1<float>(const VolumeNetworkInputs&, double) noexcept;
template Ch1VolumeDesign<double> designVolumeNetworkCh1<double>(const VolumeNetworkInputs&, double) noexcept;
template Ch2VolumeDesign<float> designVolumeNetworkCh2<float>(const VolumeNetworkInputs&, double) noexcept;
template Ch2VolumeDesign<double> designVolumeNetworkCh2<double>(const VolumeNetworkInputs&, double) noexcept;
template ParallelVolumeDesign<float> designVolumeNetworkParallel<float>(const VolumeNetworkInputs&, double) noexcept;
template ParallelVolumeDesign<double> designVolumeNetworkParallel<double>(const VolumeNetworkInputs&, double) noexcept;

} // namespace keltor
