// Volume networks of the Jump mode: both first stages play into the mixer at once.
// The Ch.1-driven network is the Ch.1 modes' network (into the Ch.1 bank); the
// Ch.2-driven network (order 5, taps scaled by 0.86*g) fills the Jump bank.
#pragma once

#include "dsp/networks/VolumeNetworkInputs.h"

#include <array>

namespace keltor {

template <typename T>
struct JumpVolumeDesign {
    T volumeNetworkGain{};
    std::array<T, 10> ch1VolumeLanes{};
    std::array<T, 10> jumpVolumeLanes{};
};

template <typename T>
JumpVolumeDesign<T> designVolumeNetworkJump(const VolumeNetworkInputs& in, double fs) noexcept;

// The Ch.2-driven network of Jump (before the tap scale), in double.
TransferFunction<double, 5> jumpVolumeTransfer(const VolumeNetworkInputs& in) noexcept;

} // namespace keltor
