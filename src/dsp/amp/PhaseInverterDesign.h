// Designer of the part-dependent settings of the two phase-inverter halves: the
// factor with which the tracked grid bias feeds back into the input (proportional to
// the tail term R17 + R20 + R21 || shunt), the slope of the grid branch below zero,
// and the soft limit of that branch, whose level follows R21 through a fixed curve.
// Both halves take the same values.
#pragma once

#include "dsp/amp/ControlTapers.h"
#include "dsp/amp/SoftLimit.h"

#include <cstdint>

namespace keltor {

// R21 (ohm) to the grid branch's limit value y; flat below 10 kohm and above 1 Mohm.
template <typename T>
inline constexpr ParameterTaper<T, 9> PhaseInverterLimitCurve = makeExactSlopeTaper<T, 9>(
    {0, 10000, 22000, 47000, 100000, 220000, 470000, 1000000, 1e9}, {0.24, 0.24, 0.39, 0.63, 1.0, 1.39, 1.68, 1.85, 1.85});

template <typename T>
struct PhaseInverterSettings {
    T biasFeedback = T(0);
    T gridSlope = T(0);
    SoftLimit<T> gridLimit{};
};

// presenceType 0 or 1 selects the shunt (VR8 or R18); any other value gives no bias
// feedback. Part values in ohm.
template <typename T>
PhaseInverterSettings<T> designPhaseInverterHalf(int32_t presenceType, double r17, double r20, double r21, double vr8,
                                                 double r18) noexcept;

} // namespace keltor
