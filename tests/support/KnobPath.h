// The values a knob passes through when it is turned from where it stands down to its
// minimum, up to its maximum and back: steps of 1 / `divisions` of its range (one entry
// at a time for lists and switches). The knob sweeps of the model and of the plug-in
// walk every knob along it.
#pragma once

#include "params/ParameterSpec.h"

#include <algorithm>
#include <vector>

namespace keltor {

inline std::vector<double> knobPath(const ParameterSpec& row, double from, int divisions = 50)
{
    const double step = row.kind == ParameterKind::Continuous ? row.range / divisions : 1.0;
    std::vector<double> path;
    for (double v = from - step; v > row.minValue - 0.5 * step; v -= step) {
        path.push_back(std::max(v, row.minValue));
    }
    for (double v = row.minValue + step; v < row.maxValue + 0.5 * step; v += step) {
        path.push_back(std::min(v, row.maxValue));
    }
    for (double v = row.maxValue - step; v > from + 0.5 * step; v -= step) {
        path.push_back(v);
    }
    path.push_back(from);
    return path;
}

} // namespace keltor
