// Designers of the two coupling networks between the phase-inverter halves and the
// power-valve grids. Network A follows half A: its input drives the plate on the C14
// side; network B follows half B and drives the plate on the C16 side. Each carries
// the coupling capacitors into the grid resistors, the grid stoppers into the valves'
// input capacitance, the plate-to-plate capacitor C15 and the gain of its half with
// PPI Volume. The loop scalars of the power-amp loop scale the valves' input
// capacitance and C15. Order 5, plain bilinear transform prewarped at 8 kHz.
#pragma once

#include "dsp/amp/PostPhaseInverterPolynomials.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace keltor {

enum class PostPhaseInverterSide : int32_t {
    A = 0, // after phase-inverter half A (ppiBanks[0])
    B = 1, // after phase-inverter half B (ppiBanks[1])
};

// Everything the two networks read; ohm, farad, rotations 0..1.
struct PostPhaseInverterParts {
    int32_t presenceType = 0; // selects the shunt of the gain's tail term; others drop the term
    double r17 = 0.0;
    double r20 = 0.0;
    double r21 = 0.0;
    double vr8 = 0.0;
    double r18 = 0.0;
    double r22 = 0.0; // plate resistor of half A
    double r25 = 0.0; // plate resistor of half B
    double ppiVolume = 0.0;
    double c14 = 0.0;
    double c16 = 0.0;
    double r23 = 0.0;
    double r24 = 0.0;
    double r34 = 0.0; // grid stopper on the driven side of either network
    double r35 = 0.0; // grid stopper on the far side
    double c15 = 0.0;
    double loopScalarA = 0.0;
    double loopScalarB = 0.0;
};

// The half's gain with PPI Volume: plate resistor * constant * volume / M, with
// M = 1000 + 0.1*(R17 + R20 + R21 || shunt) (M = 1000 for an unknown Presence Type).
double postPhaseInverterGain(PostPhaseInverterSide side, const PostPhaseInverterParts& parts) noexcept;

// The circuit of one network with its scaled capacitances.
PostPhaseInverterCircuit postPhaseInverterCircuit(PostPhaseInverterSide side,
                                                  const PostPhaseInverterParts& parts) noexcept;

// H(s) = gain * N(s)/D(s), the gain folded into the numerator; D(0) = 1.
PostPhaseInverterPolynomials postPhaseInverterTransfer(PostPhaseInverterSide side,
                                                       const PostPhaseInverterParts& parts) noexcept;

// Lanes in bank order: gains c0..c4, then the taps over (u, s0, s1, s2, s3). The network
// has no DC path (N(0) = 0), so the tap over s4 is 0 and is not stored.
inline constexpr std::size_t kPostPhaseInverterLanes = 10;
inline constexpr double kPostPhaseInverterPrewarpHz = 8000.0;

template <typename T>
struct PostPhaseInverterDesign {
    bool lanesValid = false; // false at a rate that is not positive: keep the bank as it is
    std::array<T, kPostPhaseInverterLanes> lanes{};
};

// fs: the main domain's rate in Hz.
template <typename T>
PostPhaseInverterDesign<T> designPostPhaseInverterNetwork(PostPhaseInverterSide side,
                                                          const PostPhaseInverterParts& parts, double fs) noexcept;

} // namespace keltor
