// Volume networks of the Ch.1, Ch.2 and Parallel modes: the mixer network from
// the driven channel's first stage to the mixing node, discretised with the damped
// bilinear transform (5 kHz, damping 0.001) into integrator-network lanes whose taps
// carry the volume network's output scale.
//   Ch.1: order 5, gains g0..g4 then taps over u, s0..s3, scale g.
//   Ch.2: order 6, gains g0..g5 then taps over u, s0..s4, scale 0.86*g; the undriven
//         Ch.1 pot is split by the volume-network taper, not by the stored rotation.
//   Parallel: both, each with its own split of the Ch.1 pot.
#pragma once

#include "dsp/networks/VolumeNetworkInputs.h"

#include <array>

namespace keltor {

template <typename T>
struct Ch1VolumeDesign {
    T volumeNetworkGain{};
    std::array<T, 10> ch1VolumeLanes{};
};

template <typename T>
struct Ch2VolumeDesign {
    T volumeNetworkGain{};
    std::array<T, 12> ch2VolumeLanes{};
};

template <typename T>
struct ParallelVolumeDesign {
    T volumeNetworkGain{};
    std::array<T, 10> ch1VolumeLanes{};
    std::array<T, 12> ch2VolumeLanes{};
};

template <typename T>
Ch1VolumeDesign<T> designVolumeNetworkCh1(const VolumeNetworkInputs& in, double fs) noexcept;

template <typename T>
Ch2VolumeDesign<T> designVolumeNetworkCh2(const VolumeNetworkInputs& in, double fs) noexcept;

template <typename T>
ParallelVolumeDesign<T> designVolumeNetworkParallel(const VolumeNetworkInputs& in, double fs) noexcept;

// The designed transfer functions (before the tap scale), in double.
TransferFunction<double, 5> ch1VolumeTransfer(const VolumeNetworkInputs& in) noexcept;
TransferFunction<double, 6> ch2VolumeTransfer(const VolumeNetworkInputs& in) noexcept;

// Source resistances of the driven first stages.
inline constexpr double kCh1StageSource = 34000.0;
inline constexpr double kCh2StageSource = 40000.0;
// The Ch.2 volume networks' output scale relative to the Ch.1 network's.
inline constexpr double kCh2TapScale = 0.86;

} // namespace keltor
