// The tone stack (BASS, MIDDLE, TREBLE) with the master volume behind it.
//
//   in -2.7k- I,  I -100k- gnd,  I -C8- T -[(1-treble)*VR5]- W -[treble*VR5]- Y,
//   I -R13- X,  X -C9- Y,  X -C10- N,  Y -[bass*VR7]- M -[(1-middle)*VR6]- N -[middle*VR6]- gnd,
//   master pot (in circuit): W -[(1-master)*VRM]- V -[master*VRM]- gnd,
//   output load: O -(330k || CT)- J -180k- gnd, O = V (master in circuit) or W (removed).
//
// The master pot is removed exactly when the master rotation is 1 and Bypass Master
// is on. CT, the capacitance across the upper part of the load, follows the TREBLE
// rotation (0 .. 80 pF). H(s) = V(O)/V(in) is of order 4 (3 when CT = 0), H(0) = 0.
//
// Discretisation: a damped bilinear transform prewarped at 2 kHz (damping 0.001),
// written as an integrator network of order 4: lanes g0..g3, then taps over u, s0,
// s1, s2 (no tap scale). The s^-2 terms use a mapping of their own (see the .cpp).
#pragma once

#include "dsp/networks/TransferFunction.h"
#include "params/ParameterTaper.h"

#include <array>

namespace keltor {

// Capacitance (farads) across the upper part of the output load by TREBLE rotation.
inline constexpr auto TrebleCapacitanceTaper =
    makeTaper<double>(std::array<double, 4>{0, 0.5, 0.86, 1}, std::array<double, 4>{0, 20e-12, 32e-12, 80e-12});

struct ToneStackParts {
    double vr5;            // TREBLE pot, end to end
    double vr6;            // MIDDLE pot
    double vr7;            // BASS pot
    double vr4Master;      // master pot
    double r13;
    double c8;
    double c9;
    double c10;
    double masterRotation; // master pot rotation, 0..1
    bool bypassMaster;
};

// Knob positions (0..10) of the stack's parts and controls; Bypass Master 0 or 1.
struct ToneStackKnobs {
    double master;
    double bypassMaster;
    double r13;
    double vr4Master;
    double vr5;
    double vr7;
    double c8;
    double c9;
    double c10;
};

// Looks the parts up in their tapers (in double); VR6 comes from the model.
ToneStackParts toneStackParts(const ToneStackKnobs& knobs, double vr6) noexcept;

// True when the master pot is taken out of the circuit.
constexpr bool masterPotRemoved(const ToneStackParts& parts) noexcept
{
    return parts.masterRotation == 1.0 && parts.bypassMaster;
}

// H(s) of the network at the given pot rotations, normalised to a0 = 1.
TransferFunction<double, 4> toneStackTransfer(const ToneStackParts& parts, double bass, double middle,
                                              double treble) noexcept;

// The 8 lanes of the tone-stack bank.
template <typename T>
std::array<T, 8> designToneStack(const ToneStackParts& parts, double bass, double middle, double treble,
                                 double fs) noexcept;

// The discretisation alone (prewarp 2 kHz, damping 0.001), in double.
std::array<double, 8> toneStackLanes(const TransferFunction<double, 4>& h, double fs) noexcept;

} // namespace keltor
