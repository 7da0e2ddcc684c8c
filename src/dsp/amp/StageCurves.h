// The fixed valve curves of the amplifier: the triode of the stages ahead of
// the tone stack, the two phase-inverter halves, the power valves and the
// output stage. Each passes through 0 with slope 1, its pieces join with equal
// value and slope, and its last piece ends flat at its saturation level.
#pragma once

#include "dsp/amp/QuadraticCurve.h"

namespace keltor {

inline constexpr QuadraticCurveConstants<3> TriodePlateCurve = {
    0.0,
    {0.25, 0.8, 15.0, 0.83, 0.97, 1.0},
    {0.25, 1.05, 16.05},
    {0.30120482, 1.0824742, 16.05},
    {-1.66, -0.10210526, -0.00022105263},
    {0.15060241, 0.21701031, 0.26663947},
};

inline constexpr QuadraticCurveConstants<3> TriodeGridCurve = {
    0.0,
    {0.35, 0.036, 0.15, 0.93, 0.95, 1.0},
    {0.35, 0.386, 0.536},
    {0.37634409, 0.40631579, 0.536},
    {-1.3285714, -0.62149533, -0.084174455},
    {0.18817204, 0.18922105, 0.19085847},
};

inline constexpr QuadraticCurveConstants<2> PhaseInverterPlateCurveA = {
    0.0,
    {0.0055, 1.0, 0.96, 1.0},
    {0.0055, 1.0055},
    {0.0057291667, 1.0055},
    {-87.272727, -0.02},
    {0.0028645833, 0.02286},
};

inline constexpr QuadraticCurveConstants<2> PhaseInverterGridCurveA = {
    0.0,
    {0.005, 0.0012, 0.18, 1.0},
    {0.005, 0.0062},
    {0.027777778, 0.0062},
    {-18.0, -341.66667},
    {0.013888889, 0.005042},
};

inline constexpr QuadraticCurveConstants<2> PhaseInverterPlateCurveB = {
    0.0,
    {0.0012, 0.001, 0.95, 1.0},
    {0.0012, 0.0022},
    {0.0012631579, 0.0022},
    {-395.83333, -25.0},
    {0.00063157895, 0.000655},
};

inline constexpr QuadraticCurveConstants<2> PhaseInverterGridCurveB = {
    0.0,
    {0.0042, 0.0018, 0.059, 1.0},
    {0.0042, 0.006},
    {0.071186441, 0.006},
    {-7.0238095, -261.38889},
    {0.035593220, 0.004923},
};

inline constexpr QuadraticCurveConstants<2> PowerTubeCurve = {
    0.0,
    {0.23, 0.1, 0.97, 1.0},
    {0.23, 0.33},
    {0.23711340, 0.33},
    {-2.1086957, -0.15},
    {0.11855670, 0.11995},
};

inline constexpr QuadraticCurveConstants<2> OutputStagePositiveCurve = {
    0.0,
    {0.064, 0.05, 0.95, 1.0},
    {0.064, 0.114},
    {0.067368421, 0.114},
    {-7.421875, -0.5},
    {0.033684211, 0.03485},
};

inline constexpr QuadraticCurveConstants<2> OutputStageNegativeCurve = {
    0.0,
    {0.072, 0.05, 0.95, 1.0},
    {0.072, 0.122},
    {0.075789474, 0.122},
    {-6.5972222, -0.5},
    {0.037894737, 0.03905},
};

} // namespace keltor
