/*
 * Turns a host parameter change into an action and reads the values of factory presets.
 */
#include "processor/ParameterIntake.h"

#include "params/FactoryPresets.h"
#include "params/ParameterConversion.h"
#include "params/ParameterTable.h"

#include <cstddef>

namespace keltor {

ParameterIntake interpretParameterChange(uint32_t hostId, double normalized) noexcept
{
    ParameterIntake intake;
    // The factory-preset parameter is recognised under two ids. A program that loads no preset
    // returns without setting an action here.
    if (hostId == kFactoryPresetParamId || hostId == FactoryPreset) {
        const int32_t program = programIndexFromNormalized(normalized);
        if (programLoadsPreset(program)) {
            intake.action = ParameterIntake::Action::LoadPreset;
            intake.preset = program;
        }
        return intake;
    }
    // Any other id at or beyond kParameterCount is ignored.
    if (hostId >= static_cast<uint32_t>(kParameterCount)) {
        return intake;
    }
    intake.action = ParameterIntake::Action::SetValue;
    intake.id = static_cast<int32_t>(hostId);
    intake.plain = plainFromNormalized(ParameterTable[hostId], normalized);
    return intake;
}

double presetValue(int32_t preset, int32_t id) noexcept
{
    const auto row = static_cast<std::size_t>(id);
    // An unavailable parameter takes its default, so its row of the preset table is never read.
    if (!isAvailable(id)) {
        return ParameterTable[row].defaultValue;
    }
    return FactoryPresetTable[static_cast<std::size_t>(preset)][row];
}

} // namespace keltor
