// The valve curves of the two channel input stages. Jump mode runs the stages
// harder into the plate side, so it has its own set; every other channel mode
// shares the other. The stage-1 grid curve is the same in both sets.
#pragma once

#include "dsp/amp/QuadraticCurve.h"

namespace keltor {

struct TriodeCurveSet {
    QuadraticCurveConstants<3> plate;
    QuadraticCurveConstants<3> grid;
};

inline constexpr QuadraticCurveConstants<3> InputStage1GridCurve = {
    0.0,
    {0.047, 0.39, 0.27, 0.11, 0.79, 1.0},
    {0.047, 0.437, 0.707},
    {0.427272727, 0.553164557, 0.707},
    {-1.17021277, -0.879160727, -0.37824932},
    {0.213636364, 0.269658228, 0.285369029},
};

// TriodeStage 1 (Ch.1 input), every mode but Jump.
inline constexpr TriodeCurveSet InputStage1Curves = {
    {
        0.0,
        {0.036, 0.057, 0.4, 0.061, 0.67, 1.0},
        {0.036, 0.093, 0.493},
        {0.590163934, 0.13880597, 0.493},
        {-0.847222222, -4.5668554, -0.522973105},
        {0.295081967, 0.083169403, 0.157262984},
    },
    InputStage1GridCurve,
};

// TriodeStage 1 in Jump.
inline constexpr TriodeCurveSet InputStage1JumpCurves = {
    {
        0.0,
        {0.0144, 0.057, 0.4, 0.061, 0.67, 1.0},
        {0.0144, 0.0714, 0.4714},
        {0.236065574, 0.106567164, 0.4714},
        {-2.11805556, -5.09400505, -0.44785428},
        {0.118032787, 0.0572332836, 0.122590062},
    },
    InputStage1GridCurve,
};

// TriodeStage 2 (Ch.2 input), every mode but Jump.
inline constexpr TriodeCurveSet InputStage2Curves = {
    {
        0.0,
        {0.032, 0.11, 0.36, 0.061, 0.77, 1.0},
        {0.032, 0.142, 0.502},
        {0.524590164, 0.184415584, 0.502},
        {-0.953125, -3.08039366, -0.36293527},
        {0.262295082, 0.102583117, 0.144077648},
    },
    {
        0.0,
        {0.13, 0.36, 0.42, 0.028, 0.88, 1.0},
        {0.13, 0.49, 0.91},
        {4.64285714, 0.556818182, 0.91},
        {-0.107692308, -1.13865815, -0.18115016},
        {2.32142857, 0.335613636, 0.362484792},
    },
};

// TriodeStage 2 in Jump.
inline constexpr TriodeCurveSet InputStage2JumpCurves = {
    {
        0.0,
        {0.0048, 0.0825, 0.36, 0.061, 0.77, 1.0},
        {0.0048, 0.0873, 0.4473},
        {0.0786885246, 0.113376623, 0.4473},
        {-6.35416667, -4.32413521, -0.313219015},
        {0.0393442623, 0.0556303247, 0.093283139},
    },
    {
        0.0,
        {0.1105, 0.36, 0.42, 0.028, 0.88, 1.0},
        {0.1105, 0.4705, 0.8905},
        {3.94642857, 0.534659091, 0.8905},
        {-0.126696833, -1.1457965, -0.175031575},
        {1.97321429, 0.315094318, 0.341253344},
    },
};

} // namespace keltor
