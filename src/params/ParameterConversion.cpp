/*
 * Converts a parameter between the host's normalized scale and its plain scale, choosing the
 * formula by the row's kind, and repairs plain values read from outside. Each function reads only
 * the given ParameterSpec row, and the Program row goes through the factory-preset index functions
 * instead.
 */
#include "params/ParameterConversion.h"

#include "params/FactoryPresets.h"

#include <algorithm>
#include <cmath>

namespace keltor {

double plainFromNormalized(const ParameterSpec& spec, double normalized) noexcept
{
    if (spec.notAvailable != 0 || std::isnan(normalized)) {
        return spec.defaultValue;
    }
    const double v = std::clamp(normalized, 0.0, 1.0);
    switch (spec.kind) {
    case ParameterKind::Program:
        return static_cast<double>(programIndexFromNormalized(v));
    case ParameterKind::Switch:
        return v > 0.5 ? 1.0 : 0.0;
    case ParameterKind::List:
        if (v == 0.0) {
            return 0.0;
        }
        // Example with stepCount 3: v = 0.3 gives ceil(1.2) - 1 = 1, and v = 1 gives ceil(4) - 1 =
        // 3. The outer clamp keeps the index within 0..stepCount.
        return std::clamp(std::ceil(v * (spec.stepCount + 1)) - 1.0, 0.0, static_cast<double>(spec.stepCount));
    case ParameterKind::Continuous:
        break;
    }
    return std::clamp(v * spec.range + spec.minValue, spec.minValue, spec.maxValue);
}

double normalizedFromPlain(const ParameterSpec& spec, double plain) noexcept
{
    const double value = std::isnan(plain) ? spec.defaultValue : plain;
    if (spec.kind == ParameterKind::Program) {
        return std::clamp(value / (kFactoryProgramCount - 1), 0.0, 1.0);
    }
    // Example for Input (-25..25): plain 5 gives 30 * (1/50) = 0.6.
    return std::clamp((value - spec.minValue) * spec.rangeInverse, 0.0, 1.0);
}

double sanitizePlainValue(const ParameterSpec& spec, double plain) noexcept
{
    if (spec.notAvailable != 0 || !std::isfinite(plain) || spec.kind == ParameterKind::Program) {
        return spec.defaultValue;
    }
    const double value = std::clamp(plain, spec.minValue, spec.maxValue);
    switch (spec.kind) {
    case ParameterKind::Switch:
        return value > 0.5 ? 1.0 : 0.0;
    case ParameterKind::List:
        return std::round(value);
    case ParameterKind::Program:
    case ParameterKind::Continuous:
        break;
    }
    return value;
}

} // namespace keltor
