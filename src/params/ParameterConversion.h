// Conversions between normalized values (0..1, host and editor side) and plain
// values (display units, the rest of the plug-in), and the repair of plain values
// that come from outside (stored states, presets).
#pragma once

#include "params/ParameterSpec.h"

namespace keltor {

// The plain value of a normalized value by the row's kind:
//   Continuous  v * range + minValue
//   List        0 for v = 0, else ceil(v * (stepCount + 1)) - 1 (the entry index)
//   Switch      1 for v > 0.5, else 0
//   Program     the program index (programIndexFromNormalized)
// A not-available row always gives its default; NaN gives the default; other values
// are taken as clamped to [0, 1].
double plainFromNormalized(const ParameterSpec& spec, double normalized) noexcept;

// The normalized value of a plain value: (plain - minValue) * rangeInverse for every
// kind but Program (program index / 23), clamped to [0, 1]; NaN gives the normalized default.
double normalizedFromPlain(const ParameterSpec& spec, double plain) noexcept;

// A valid plain value for the row: the default for not-available rows, for non-finite
// values and for the Program row (whose value is never restored from outside); otherwise
// clamped to [minValue, maxValue], rounded to the nearest entry index for List rows and
// made 0 or 1 (1 above 0.5) for Switch rows.
double sanitizePlainValue(const ParameterSpec& spec, double plain) noexcept;

} // namespace keltor
