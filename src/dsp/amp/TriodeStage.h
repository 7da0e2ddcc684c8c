// One triode gain stage: a first-order low-cut coupling network in front of an
// inverting, saturating valve curve whose grid bias tracks the grid current.
// Positive curve inputs follow the plate curve toward minus its saturation
// level; negative inputs follow the grid curve. The grid-current value drives
// the tracked bias b, fed back into the curve input through biasFeedback.
#pragma once

#include "dsp/amp/QuadraticCurve.h"
#include "dsp/amp/ValveCurveStep.h"
#include "dsp/core/RampBank.h"

namespace keltor {

template <typename T>
struct TriodeStage {
    T resistanceA = T(1300); // first coupling resistance, fixed
    T resistanceB = T(0);    // second coupling resistance (the stage's input resistor)
    T outputOffset = T(0);   // added after the step so that the settled output at zero input is 0
    T sampleRate = T(0);     // main-domain rate the coupling is designed for
    T biasFeedback = T(0);   // k: share of the tracked bias added to the curve input
    T gridSlope = T(0);      // factor of the grid branch when it is negative
    T gridFloor = T(0);      // lower bound of the grid-current value
    T biasShift = T(0);      // tracked bias b
    T biasRest = T(0);       // value b returns to on clear and settles from
    T biasTrack = T(0);      // one-pole coefficient of b
    RampBank<T, 3> coupling; // c0, c1, c2 of the coupling network
    T couplingState = T(0);
    QuadraticCurve<T, 3> plateCurve;
    QuadraticCurve<T, 3> gridCurve;

    // One sample; the result excludes outputOffset. Moving false leaves the coupling
    // ramp alone, for a stage whose coupling is not gliding (the result is the same).
    template <bool Moving = true>
    T process(T x) noexcept
    {
        if constexpr (Moving) {
            coupling.advance();
        }
        const T t = x + couplingState;
        couplingState = couplingState + coupling.current[0] * t;
        const T v = x + coupling.current[1] * t + coupling.current[2] * couplingState + biasFeedback * biasShift;
        T r;
        const T y = valveCurveStep(*this, v, r);
        biasShift = biasShift + (r - biasShift) * biasTrack;
        return y;
    }

    template <bool Moving = true>
    T processWithOffset(T x) noexcept
    {
        return process<Moving>(x) + outputOffset;
    }

    // Grid-current value r for curve input v; q receives the grid curve's output.
    T gridCurrent(T v, T& q) const noexcept
    {
        q = gridCurve.evaluateNegated(v);
        return gridCurrentOf(q);
    }

    // Grid-current value r for the grid curve's output q. A NaN product of the
    // grid branch falls to the floor. NonNegativeLikely is a hint for the code layout.
    template <bool NonNegativeLikely = true>
    T gridCurrentOf(T q) const noexcept
    {
        const T saturation = gridCurve.offsets[2];
        if (__builtin_expect(isAtLeastZero(q), NonNegativeLikely)) {
            return q - saturation;
        }
        const T branch = gridSlope * q - saturation;
        return branch > gridFloor ? branch : gridFloor;
    }

    // The low-cut section: bilinear transform, prewarped at its corner, of
    // H(s) = (s + (1 - rho) wp) / (s + wp), wp = 1 / ((Ra || Rb) C), rho = gain Rb / (Ra + Rb).
    // Designed in double at sampleRate; without a rate the targets stay as they are.
    void updateCoupling(T capacitor, T gain) noexcept;

    // The section without its capacitor: a flat gain of 1 - gain Rb / (Ra + Rb).
    void updateDividerCoupling(T gain) noexcept;

    // Rest position for a new operating point: bias at rest, coupling empty and settled.
    void resetToRest() noexcept;

    // Brings the stage to its operating point at zero input: the bias settles
    // where it no longer moves (bounded number of passes) and outputOffset is
    // set so that the output at zero input is 0. Starts from biasShift.
    void settleAtZeroInput() noexcept;
};

} // namespace keltor
