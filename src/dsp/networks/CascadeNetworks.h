// Networks of the Cascade mode, where two preamp stages run in series:
//   inter-stage (Ch.2 first stage to the fourth stage), order 2:
//     u -40k- A -C3- Y -[(1-L2)*VR3]- W -R10- G -5k- X -30pF- gnd,  W -[L2*VR3]- gnd
//     gain K = 0.86 * (first-stage gain from R7 and R2), lanes: c0, c1, taps over u, s0;
//   output (after the fourth stage), order 4:
//     u -34k- A -C4- Y -[(1-L1)*VR4 || C5]- W -[R9 || C6]- G -5k- X -45pF- gnd,  W -[L1*VR4]- gnd
//     gain g (the volume networks' output scale), lanes: c0..c3, taps over u, s0, s1, s2.
// Both are prewarped at 5 kHz with damping 0.001.
#pragma once

#include "dsp/networks/VolumeNetworkInputs.h"

#include <array>

namespace keltor {

template <typename T>
struct CascadeVolumeDesign {
    T volumeNetworkGain{};
    T inputGain1{}; // the first stage's gain, 54 at the default parts
    std::array<T, 8> interStageLanes{};
    std::array<T, 4> cascadeLanes{};
};

template <typename T>
CascadeVolumeDesign<T> designVolumeNetworkCascade(const VolumeNetworkInputs& in, double fs) noexcept;

// The networks' transfer functions without their gains, in double.
TransferFunction<double, 2> cascadeInterStageTransfer(const VolumeNetworkInputs& in) noexcept;
TransferFunction<double, 4> cascadeOutputTransfer(const VolumeNetworkInputs& in) noexcept;

// Source resistance, grid stopper and input capacitances of the stages these networks drive.
inline constexpr double kStageLoadResistance = 5000.0;
inline constexpr double kCh1StageLoadCapacitance = 45e-12;
inline constexpr double kCh2StageLoadCapacitance = 30e-12;

} // namespace keltor
