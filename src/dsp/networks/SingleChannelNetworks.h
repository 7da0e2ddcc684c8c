// Networks of the single-channel modes Ch.High and Ch.Low (damped bilinear, 5 kHz,
// damping 0.001).
//   output network (both modes, after the last preamp stage), order 3, gain g:
//     u -34k- A -C4- B -[R9 || C6]- G,  G -R10- gnd,  G -5k- X -45pF- gnd;
//     lanes c0..c2, taps over u, s0, s1.
//   Ch.High inter-stage network (first stage to the fourth), order 4, gain from R8 and R2:
//     u -34k- A -C3- B -[R46 || C26]- Y -[(1-L1)*VR3 || C27]- W,  W -[L1*VR3]- gnd,
//     W -5k- X -45pF- gnd;  lanes c0..c3, taps over u, s0, s1, s2.
//   Ch.Low input network (ahead of the Ch.2 stage), order 3 with a DC path, gain from
//     R8 and R2 relative to 54: the same divider driven without source resistance, the
//     pot counted VR3/0.997 end to end and split at L1 held within [0.009, 0.997];
//     lanes c0..c2, taps over u, s0, s1, s2.
#pragma once

#include "dsp/networks/VolumeNetworkInputs.h"

#include <array>

namespace keltor {

template <typename T>
struct ChHighVolumeDesign {
    T volumeNetworkGain{};
    T inputGain2{}; // the inter-stage gain, 54 at the default parts
    std::array<T, 8> interStageLanes{};
    std::array<T, 6> chOutputLanes{};
};

template <typename T>
struct ChLowVolumeDesign {
    T volumeNetworkGain{};
    T inputGain2{}; // the input network's gain, 1 at the default parts
    std::array<T, 7> chLowInputLanes{};
    std::array<T, 6> chOutputLanes{};
};

template <typename T>
ChHighVolumeDesign<T> designVolumeNetworkChHigh(const VolumeNetworkInputs& in, double fs) noexcept;

template <typename T>
ChLowVolumeDesign<T> designVolumeNetworkChLow(const VolumeNetworkInputs& in, double fs) noexcept;

// The networks' transfer functions without their gains, in double.
TransferFunction<double, 3> chOutputTransfer(const VolumeNetworkInputs& in) noexcept;
TransferFunction<double, 4> chHighInterStageTransfer(const VolumeNetworkInputs& in) noexcept;
TransferFunction<double, 3> chLowInputTransfer(const VolumeNetworkInputs& in) noexcept;

// The Ch.Low input network's pot rotation and end-to-end value.
double chLowInputRotation(double loudness1Rotation) noexcept;
inline constexpr double kChLowPotScale = 1.0 / 0.997;

} // namespace keltor
