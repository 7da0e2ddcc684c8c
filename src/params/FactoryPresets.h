// The factory presets: plain values of ids 0..79 for presets 0..7, and the
// names of the 24 programs of the "Factory Preset" program list.
#pragma once

#include "params/ParameterIds.h"
#include "params/ParameterTable.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace keltor {

inline constexpr int32_t kFactoryPresetRows = 8;     // row 0 is empty and never loaded
inline constexpr int32_t kFactoryProgramCount = 24;  // programs of the program list
inline constexpr int32_t kLastLoadingProgram = 7;    // programs 1..7 load their row

using FactoryPresetRow = std::array<double, kAudioParameterCount>;

namespace detail {

struct PresetValue {
    int32_t id;
    int32_t preset;
    double value;
};

// Where the presets 2..7 differ from the parameter defaults; preset 1 holds the defaults.
inline constexpr PresetValue PresetDifferences[] = {
    {ChMode, 4, 6},         {ChMode, 6, 6},         {ChMode, 7, 7},
    {Attenuator, 4, 0},     {Attenuator, 6, 0},
    {Presence, 4, 5},       {Presence, 6, 5},
    {Middle, 4, 5.5},       {Middle, 6, 5},
    {Treble, 4, 6.5},       {Treble, 6, 5},
    {Loudness1, 4, 6},      {Loudness1, 6, 5},
    {Loudness2, 4, 6.5},    {Loudness2, 6, 5},
    {PresenceType, 4, 1},   {PresenceType, 7, 1},
    {BypassMaster, 7, 0},
    {R1, 2, 4.25},          {R1, 4, 4.25},          {R1, 7, 4.25},
    {R2, 7, 6},
    {R13, 5, 5.25},
    {R20, 6, 5.5},
    {R21, 3, 5},            {R21, 6, 7},
    {R34, 2, 0},            {R34, 4, 5.25},         {R34, 7, 5.25},
    {R35, 2, 0},            {R35, 4, 5.25},         {R35, 7, 5.25},
    {R46, 7, 8},
    {VR6, 6, 5},
    {C2, 2, 9.95835},       {C2, 7, 0},
    {C3, 6, 3},
    {C4, 3, 3},
    {C5, 2, 4.082},
    {C6, 2, 5.08333},
    {C7, 3, 2},             {C7, 6, 2},
    {C8, 2, 5.08333},       {C8, 5, 4.15},
    {C9, 5, 5.875},
    {C10, 5, 5.875},
    {C12, 6, 9},
};

constexpr std::array<FactoryPresetRow, kFactoryPresetRows> makeFactoryPresetTable() noexcept
{
    std::array<FactoryPresetRow, kFactoryPresetRows> table{};
    for (std::size_t preset = 1; preset < table.size(); ++preset) {
        for (std::size_t id = 0; id < table[preset].size(); ++id) {
            table[preset][id] = ParameterTable[id].defaultValue;
        }
        // The selector itself and the Input level are never part of a preset.
        table[preset][FactoryPreset] = 0.0;
        table[preset][Input] = 0.0;
    }
    for (const PresetValue& difference : PresetDifferences) {
        table[static_cast<std::size_t>(difference.preset)][static_cast<std::size_t>(difference.id)] = difference.value;
    }
    return table;
}

} // namespace detail

// Preset index x parameter id, plain values.
inline constexpr std::array<FactoryPresetRow, kFactoryPresetRows> FactoryPresetTable =
    detail::makeFactoryPresetTable();

inline constexpr std::array<const char*, kFactoryProgramCount> FactoryPresetNames = {
    "No Preset", "1987X",  "JMP 1987", "1959SLP", "1959RR", "Bassman Tone Stack", "Custom", "JCM800 2203",
    "Empty",     "Empty",  "Empty",    "Empty",   "Empty",  "Empty",              "Empty",  "Empty",
    "Empty",     "Empty",  "Empty",    "Empty",   "Empty",  "Empty",              "Empty",  "Empty",
};

// The program index of a normalized program-change value (program k arrives as k / 23):
// the whole part of v * 24, at most 23. NaN, 0 and negative values give 0, which loads nothing.
constexpr int32_t programIndexFromNormalized(double v) noexcept
{
    if (!(v > 0.0)) {
        return 0;
    }
    if (v >= 1.0) {
        return kFactoryProgramCount - 1;
    }
    return static_cast<int32_t>(v * kFactoryProgramCount);
}

// True for the program indices that load a row of FactoryPresetTable (1..7).
constexpr bool programLoadsPreset(int32_t programIndex) noexcept
{
    return programIndex >= 1 && programIndex <= kLastLoadingProgram;
}

} // namespace keltor
