/*
 * Tests the factory preset table against the parameter table: row 0 is all zeros, row 1 holds
 * every default, and each loading row keeps values in range and changes only allowed parameters.
 * It also checks the 24 program names and the mapping from a normalized program value to a program
 * index, and which indices load a preset.
 */
#include "params/FactoryPresets.h"
#include "params/ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace keltor {
namespace {

// Default value of parameter id from ParameterTable.
double defaultOf(std::size_t id)
{
    return ParameterTable[id].defaultValue;
}

TEST(FactoryPresetTable, FirstPresetHoldsEveryDefault)
{
    // Starts at id 1 and skips Input, whose column is zero in every row and so may differ from its
    // default.
    for (std::size_t id = 1; id < kAudioParameterCount; ++id) {
        if (id != Input) {
            EXPECT_EQ(FactoryPresetTable[1][id], defaultOf(id)) << id;
        }
    }
}

TEST(FactoryPresetTable, SelectorInputAndEmptyRow)
{
    // The preset-selector and Input columns must be zero in every row.
    for (std::size_t preset = 0; preset < FactoryPresetTable.size(); ++preset) {
        EXPECT_EQ(FactoryPresetTable[preset][FactoryPreset], 0.0) << preset;
        EXPECT_EQ(FactoryPresetTable[preset][Input], 0.0) << preset;
    }
    // Row 0 is the empty row, so every entry must be zero.
    for (const double value : FactoryPresetTable[0]) {
        EXPECT_EQ(value, 0.0);
    }
}

TEST(FactoryPresetTable, EveryPresetIsValidAndKeepsTheGeneralDefaults)
{
    for (std::size_t preset = 1; preset < FactoryPresetTable.size(); ++preset) {
        SCOPED_TRACE(preset);
        for (std::size_t id = 1; id < kAudioParameterCount; ++id) {
            const ParameterSpec& spec = ParameterTable[id];
            const double value = FactoryPresetTable[preset][id];
            EXPECT_GE(value, spec.minValue) << id;
            EXPECT_LE(value, spec.maxValue) << id;
            // Non-continuous parameters must hold whole numbers.
            if (spec.kind != ParameterKind::Continuous) {
                EXPECT_EQ(value, std::floor(value)) << id;
            }
            // Relies on the parameter order: every id up to Ambience except Input counts as
            // general and must stay at its default, as must any parameter marked not available.
            const bool general = id <= Ambience && id != Input;
            if (spec.notAvailable != 0 || general) {
                EXPECT_EQ(value, spec.defaultValue) << id;
            }
        }
    }
}

TEST(FactoryPresetTable, NumberOfChangedValuesPerPreset)
{
    // One count per row, indexed by preset; entry 0 is never read and row 1 changes nothing,
    // consistent with FirstPresetHoldsEveryDefault.
    const int expected[] = {0, 0, 7, 3, 11, 4, 13, 9};
    for (std::size_t preset = 1; preset < FactoryPresetTable.size(); ++preset) {
        int changed = 0;
        for (std::size_t id = 1; id < kAudioParameterCount; ++id) {
            changed += id != Input && FactoryPresetTable[preset][id] != defaultOf(id) ? 1 : 0;
        }
        EXPECT_EQ(changed, expected[preset]) << preset;
    }
}

TEST(FactoryPresetTable, KnownPresetValues)
{
    const struct {
        std::size_t preset;
        std::size_t id;
        double value;
    } cases[] = {
        {7, ChMode, 7},       {7, PresenceType, 1}, {7, BypassMaster, 0}, {7, C2, 0},     {7, R2, 6},
        {7, R1, 4.25},        {7, R34, 5.25},       {7, R35, 5.25},       {7, R46, 8},    {7, Attenuator, 7},
        {2, C2, 9.95835},     {2, C5, 4.082},       {2, C6, 5.08333},     {2, C8, 5.08333}, {2, R34, 0},
        {3, R21, 5},          {3, C4, 3},           {3, C7, 2},
        {4, ChMode, 6},       {4, Attenuator, 0},   {4, Loudness2, 6.5},  {4, Middle, 5.5},
        {5, R13, 5.25},       {5, C8, 4.15},        {5, C9, 5.875},       {5, C10, 5.875},
        {6, ChMode, 6},       {6, R20, 5.5},        {6, R21, 7},          {6, C12, 9},    {6, VR6, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FactoryPresetTable[c.preset][c.id], c.value) << "preset " << c.preset << " id " << c.id;
    }
}

TEST(FactoryPresetNames, TwentyFourPrograms)
{
    // Eight named entries, "No Preset" plus seven loading presets, followed by sixteen "Empty"
    // slots.
    ASSERT_EQ(FactoryPresetNames.size(), 24u);
    const char* loading[] = {"No Preset", "1987X", "JMP 1987", "1959SLP", "1959RR", "Bassman Tone Stack",
                             "Custom", "JCM800 2203"};
    for (std::size_t i = 0; i < FactoryPresetNames.size(); ++i) {
        EXPECT_STREQ(FactoryPresetNames[i], i < 8 ? loading[i] : "Empty") << i;
    }
}

TEST(ProgramIndex, FromNormalizedValue)
{
    for (int32_t k = 0; k < kFactoryProgramCount; ++k) {
        // Every k/23 maps back to k. The cases below fit floor(24*v) clamped to [0, 23], e.g. 1/23
        // gives 24/23, about 1.04, so index 1.
        EXPECT_EQ(programIndexFromNormalized(static_cast<double>(k) / 23.0), k) << k;
    }
    const struct {
        double v;
        int32_t index;
    } cases[] = {{0.0, 0},
                 {1.0, 23},
                 {0.999, 23},
                 {1.0 / 24.0 - 1e-9, 0},
                 {1.0 / 24.0, 1},
                 {-0.5, 0},
                 {2.0, 23},
                 {std::numeric_limits<double>::quiet_NaN(), 0},
                 {std::numeric_limits<double>::infinity(), 23},
                 {-std::numeric_limits<double>::infinity(), 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(programIndexFromNormalized(c.v), c.index) << c.v;
    }
    // Runs from -1 through kFactoryProgramCount inclusive: only indices 1 to 7 load a preset,
    // while 0, the "Empty" slots and out-of-range indices do not.
    for (int32_t index = -1; index <= kFactoryProgramCount; ++index) {
        EXPECT_EQ(programLoadsPreset(index), index >= 1 && index <= 7) << index;
    }
}

} // namespace
} // namespace keltor
