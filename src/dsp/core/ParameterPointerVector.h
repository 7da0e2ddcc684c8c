// The amplifier model's view of the parameter values: 61 pointers into the processor's
// ParameterValues, in the order of ParameterPointerVectorIds (C27 before C12).
#pragma once

#include "params/ParameterPointerIds.h"

#include <array>

namespace keltor {

using ParameterPointerVector = std::array<const double*, kParameterPointerCount>;

ParameterPointerVector makeParameterPointerVector(const double* parameterValues) noexcept;

} // namespace keltor
