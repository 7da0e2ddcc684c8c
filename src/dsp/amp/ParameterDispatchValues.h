// The values the amplifier's parameter handlers store, from a parameter's plain value
// (knob position 0..10, dB, volts or list index). The float build converts the plain
// value to single precision before any lookup; index members take the value truncated
// toward zero.
#pragma once

#include "dsp/amp/ControlTapers.h"
#include "dsp/amp/ParameterDispatch.h"
#include "params/E12Tapers.h"
#include "params/FixedTapers.h"

#include <cmath>
#include <cstdint>

namespace keltor {

// R21 at the ends of its knob: shorted (0) and open (1e9 ohm).
inline constexpr double kOpenFeedbackResistance = 1e9;
// P.Tube Bias: volts to the bias of the power-valve curve (-0.2071 at the default -34.5 V).
inline constexpr double kPowerTubeBiasPerVolt = 0.0060021181159;

// A value no index can have (not a number, or beyond the int32 range) gives -1.
constexpr int32_t storedIndex(double value) noexcept
{
    return value > -2147483649.0 && value < 2147483648.0 ? static_cast<int32_t>(value) : -1;
}

// Grid stoppers R34 and R35: 0 ohm at knob 0, else TaperR100.
template <typename T>
constexpr T gridStopperResistance(double value) noexcept
{
    const T v = static_cast<T>(value);
    return v == T(0) ? T(0) : e12Tapers<T>().TaperR100.lookup(v);
}

// The plate-to-plate capacitor C15: TaperC10p (10 pF .. 22 nF), never 0.
template <typename T>
constexpr T plateCapacitance(double value) noexcept
{
    return e12Tapers<T>().TaperC10p.lookup(static_cast<T>(value));
}

// The presence capacitor C12 from its knob.
template <typename T>
constexpr T presenceCapacitance(double value) noexcept
{
    return PresenceCapacitorTable<T>.lookup(static_cast<T>(value));
}

// The value of `rule` for a plain value; presenceType picks the VR8 row. Index rules
// give the index as T; Nothing gives 0.
template <typename T>
T storedValue(StoredValue rule, double value, int32_t presenceType) noexcept
{
    const T v = static_cast<T>(value);
    const E12Tapers<T>& e12 = e12Tapers<T>();
    switch (rule) {
    case StoredValue::Nothing:
        return T(0);
    case StoredValue::Index:
        return static_cast<T>(storedIndex(value));
    case StoredValue::PresenceRotation:
        return PresenceTaper<T>.lookup(v);
    case StoredValue::MiddleRotation:
        return MiddleTaper<T>.lookup(v);
    case StoredValue::Loudness1Rotation:
        return Loudness1Taper<T>.lookup(v);
    case StoredValue::Loudness2Rotation:
        return Loudness2Taper<T>.lookup(v);
    case StoredValue::PpiVolume:
        return AudioTaperTable<T>.lookup(v);
    case StoredValue::Damping:
        return DumpingFactorTaper<T>.lookup(v);
    case StoredValue::ResistorR10:
        return e12.TaperR10.lookup(v);
    case StoredValue::ResistorR100:
        return e12.TaperR100.lookup(v);
    case StoredValue::ResistorR1k:
        return e12.TaperR1k.lookup(v);
    case StoredValue::FeedbackResistor:
        if (v == T(0)) {
            return T(0);
        }
        return v == T(10) ? static_cast<T>(kOpenFeedbackResistance) : e12.TaperR1k.lookup(v);
    case StoredValue::PotResistance:
        return PotResistanceTable<T>.lookup(v);
    case StoredValue::PresencePot:
        return PresencePotTables<T>[presenceType == 1 ? 1 : 0].lookup(v);
    case StoredValue::CouplingCapacitor:
        return v == T(0) ? T(0) : e12.TaperC150n.lookup(v);
    case StoredValue::CapacitorC220p:
        return e12.TaperC220p.lookup(v);
    case StoredValue::BoostGain:
        return std::pow(T(10), T(0.05) * v);
    case StoredValue::PowerTubeBias:
        return v * static_cast<T>(kPowerTubeBiasPerVolt);
    }
    return T(0);
}

} // namespace keltor
