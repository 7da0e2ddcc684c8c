// Designer of the power amp's feedback and presence loop: one linear network of
// order 6 with one input (the tone-stack output x) and two outputs y1, y2 that drive
// the phase-inverter halves. It carries the presence network, the feedback resistor
// R21, the phase-inverter tail, PPI Volume, the coupling to the power valves and the
// speaker load. The closed loop is formed in closed form from the parts, discretised
// by the damped bilinear transform (prewarp 1 kHz, damping 0.001), and returned as the
// 20 lanes of the loop bank with the scalars other designers read.
#pragma once

#include "dsp/core/Polynomial.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace keltor {

// Everything the loop reads; part values in ohm and farad, rotations 0..1.
struct PowerAmpLoopParts {
    int32_t presenceType = 0;      // 0 "1959/1987", 1 "2203/2204"; others leave the loop as it is
    double presenceRotation = 0.0; // PRESENCE pot rotation
    double ppiVolume = 0.0;        // PPI Volume pot rotation
    double r17 = 0.0;
    double r18 = 0.0;
    double r20 = 0.0;
    double r21 = 0.0;
    double r22 = 0.0;
    double r23 = 0.0;
    double r24 = 0.0;
    double r25 = 0.0;
    double vr8 = 0.0;
    double c12 = 0.0;
    double c14 = 0.0;
    double c16 = 0.0;
    int32_t attenuatorStep = 9; // Attenuator option 0..8; others mean no load
    double damping = 0.0;       // Dumping Factor value
};

// The phase inverter's resistive tail seen from the feedback node: Zt = Y/X, and the
// share alpha = (Y - Y1)/Y of its gain that goes to half A (1 - alpha to half B).
struct PhaseInverterTail {
    double x;
    double y;
    double y1;

    constexpr double alpha() const noexcept { return (y - y1) / y; }
};

PhaseInverterTail phaseInverterTail(double r17, double r20) noexcept;

// Forward gain of the phase inverter: (alpha*R22 + (1 - alpha)*R25) / 4400.
double phaseInverterForwardGain(const PowerAmpLoopParts& parts) noexcept;

// The closed loop H1 = B1/A, H2 = B2/A with A(0) = 1.
struct PowerAmpLoopTransfer {
    bool known = false; // false for a Presence Type other than 0 or 1
    Polynomial<6> a;
    Polynomial<6> b1;
    Polynomial<6> b2;
};

PowerAmpLoopTransfer powerAmpLoopTransfer(const PowerAmpLoopParts& parts) noexcept;

struct PowerAmpLoopScalars {
    bool known = false;
    double a = 0.0;
    double b = 0.0;
};

// The two scalars the post-phase-inverter networks read: 1 + alpha*m and
// 1 + (1 - alpha)*m, with m formed from the loop at DC.
PowerAmpLoopScalars powerAmpLoopScalars(const PowerAmpLoopParts& parts) noexcept;

// Lane layout of the loop bank.
inline constexpr std::size_t kPowerAmpLoopOrder = 6;
inline constexpr std::size_t kPowerAmpLoopLanes = 20; // c0..c5, (tu, t0..t5) of y1, the same of y2
inline constexpr double kPowerAmpLoopPrewarpHz = 1000.0;

template <typename T>
struct PowerAmpLoopDesign {
    T envelopeScale = T(0);  // always written
    bool writesLoop = false; // the Presence Type is known: lanes (when valid) and scalars are written
    bool lanesValid = false; // writesLoop and the rate gave finite lanes
    std::array<T, kPowerAmpLoopLanes> lanes{};
    T loopScalarA = T(0);
    T loopScalarB = T(0);
};

// fs: the main domain's rate in Hz.
template <typename T>
PowerAmpLoopDesign<T> designPowerAmpLoop(const PowerAmpLoopParts& parts, double fs) noexcept;

} // namespace keltor
