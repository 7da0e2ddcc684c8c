// What one incoming normalized parameter value means to the processor: a plain
// value for a row of the parameter table, a factory preset to load, or nothing.
// Only the interpretation lives here; storing values and pushing them into the
// engine is the processor's.
#pragma once

#include "params/ParameterIds.h"

#include <cstdint>

namespace keltor {

struct ParameterIntake {
    enum class Action { Ignore, SetValue, LoadPreset };

    Action action = Action::Ignore;
    int32_t id = 0;     // SetValue: the row (1..87)
    double plain = 0.0; // SetValue: the plain value for the row
    int32_t preset = 0; // LoadPreset: the factory preset (1..7)
};

// Interprets a value from the host's parameter queues. The program change 'prst'
// (and row 0) loads the preset of program int(v * 24) when that is 1..7; the
// Reset id 'rest' and unknown ids are ignored; any other row gets its plain value
// by its ParameterKind (not-available rows always their default, NaN the default,
// values outside 0..1 are taken as the nearest end).
ParameterIntake interpretParameterChange(uint32_t hostId, double normalized) noexcept;

// True for the ids a factory preset sets: 1..5 and 7..79 (Input, id 6, is never
// part of a preset).
constexpr bool isPresetParameter(int32_t id) noexcept
{
    return id >= 1 && id < kAudioParameterCount && id != Input;
}

// The value factory preset `preset` (1..7) gives parameter `id` (a preset
// parameter); not-available rows keep their defaults.
double presetValue(int32_t preset, int32_t id) noexcept;

} // namespace keltor
