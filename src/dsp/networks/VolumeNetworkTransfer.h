// Transfer functions of the passive volume-and-mixing network behind the first
// triode stages: each channel's coupling capacitor and volume pot, and its mixing
// resistor into the common node, so that each channel loads the other. From the
// driven channel's plate to the mixing node:
//
//   driven   plate -C- top -[upper leg]- wiper -[mixing R]- mix -5k- load C - gnd
//                              (Ch.1: C5 across the upper leg, C6 across R9)
//                              wiper -[lower leg]- gnd
//   undriven plate -[its source]- gnd, and its own coupling C, pot and mixing R into mix
//
// All are exact: coefficients of the circuit's determinant, normalised to a0 = 1
// (b0 = 0: the coupling capacitors block DC), computed in double.
#pragma once

#include "dsp/networks/TransferFunction.h"

namespace keltor {

// Part values shared by the volume networks (ohms, farads).
struct MixerParts {
    double c3;  // Ch.2 coupling capacitor
    double c4;  // Ch.1 coupling capacitor
    double c5;  // across the upper leg of the Ch.1 pot
    double c6;  // across the Ch.1 mixing resistor
    double r9;  // Ch.1 mixing resistor
    double r10; // Ch.2 mixing resistor
    double vr3; // Ch.2 pot (LOUDNESS2), end to end
    double vr4; // Ch.1 pot (LOUDNESS1), end to end
};

// Ch.1 driven (source resistance sourceResistance), the Ch.2 plate at 20 kohm to
// ground, 45 pF load; rotations measured from the ground end. Order 5.
template <typename T>
TransferFunction<T, 5> mixerNetworkCoefficients(const MixerParts& parts, double ch1Rotation, double ch2Rotation,
                                                double sourceResistance) noexcept;

// Ch.2 driven, the Ch.1 plate at 10 kohm in series with 80 kohm || 1 nF, 30 pF
// load. Order 6.
template <typename T>
TransferFunction<T, 6> ch2NetworkCoefficients(const MixerParts& parts, double ch1Rotation, double ch2Rotation,
                                              double sourceResistance) noexcept;

// The Ch.2 half of Jump: Ch.2 driven through 40 kohm, the Ch.1 plate at 20 kohm,
// 30 pF load, the Ch.1 pot split at min(ch1Rotation, 0.97) and the Ch.2 pot
// counting VR3/0.97 end to end. Order 5.
template <typename T>
TransferFunction<T, 5> jumpCh2NetworkCoefficients(const MixerParts& parts, double ch1Rotation,
                                                  double ch2Rotation) noexcept;

} // namespace keltor
