// Channel input networks: what lies between the input jack and the grid of a
// channel's first triode stage, designed for one channel mode.
//
// Most modes drive one grid through a plain source resistance into the stage's
// input capacitance (which follows the LOUDNESS1 rotation): a one-pole low-pass
// p*g / (1 + s*R*C), run per sample as an RC section
//   u = x + s;  s += a*u;  y = c*s + b*u   (lanes a, b, c; s updated before y).
// Jump drives both grids through a fixed second-order network with one output per
// grid, run as a two-output integrator network of order 2 (lanes g0, g1, then the
// taps of each output over u, s0, s1).
// Both use the plain bilinear transform prewarped at 8 kHz (0.48*fs at low rates).
// Every design also yields the two first-stage gains relative to their nominal 54.
#pragma once

#include "dsp/networks/DesignRate.h"

#include <array>
#include <cstdint>

namespace keltor {

struct InputNetworkParts {
    double loudness1Rotation; // LOUDNESS1 rotation, 0..0.998
    double r1;                // cathode resistor of the Ch.1 first stage
    double r2;                // cathode resistor of the Ch.2 first stage
    double r7;                // plate resistor of the first stages
    double r8;                // plate resistor that sets the Ch.1 gain in Ch.High
};

template <typename T>
struct InputNetworkDesign {
    bool designed = false; // false in Ch.Low and for values outside the modes: nothing to write
    T inputGain1{};
    T inputGain2{};
    std::array<bool, 2> writesSection{}; // RC sections of Ch.1 (0) and Ch.2 (1)
    std::array<std::array<T, 3>, 2> sections{};
    bool writesJumpBank = false;
    std::array<T, 8> jumpLanes{};
};

// The input network of a channel mode (0..8), whatever mode is current.
template <typename T>
InputNetworkDesign<T> designInputNetwork(int32_t mode, const InputNetworkParts& parts, double fs) noexcept;

// Prewarp of the input networks: 8 kHz, or 0.48*fs where that is lower.
Prewarp inputNetworkPrewarp(double fs) noexcept;

// Lanes a, b, c of one RC section: H(s) = pad*gain / (1 + s*resistance*capacitance).
std::array<double, 3> inputSectionLanes(double resistance, double capacitance, double gain, double pad,
                                        const Prewarp& warp) noexcept;

// The eight lanes of the Jump input network at a LOUDNESS1 rotation.
std::array<double, 8> jumpInputLanes(double rotation, double gain1, double gain2, const Prewarp& warp) noexcept;

} // namespace keltor
