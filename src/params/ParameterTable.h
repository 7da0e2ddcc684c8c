// The parameter table: one row per parameter id 0..87, shared read-only by the
// processor, the engines, the controller and the editor. Constant data, built
// at compile time, so it exists before any host call.
#pragma once

#include "params/NotAvailableName.h"
#include "params/ParameterIds.h"
#include "params/ParameterSpec.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace keltor {

namespace detail {

// These are named constexpr variables with static storage because the R16 and R19 rows store
// pointers taken with c_str(), and a pointer into a temporary could not be kept in the constant
// table. Worked size: "R16" has Size 4 with its null and the suffix array holds 7, so the
// FixedName has capacity 4 + 7 - 1 = 10, exactly "R16 (N/A)" plus its terminator.
inline constexpr auto R16NotAvailableName = makeNotAvailableName("R16");
// Same construction for R19, giving "R19 (N/A)". The other not-available rows spell the suffix out
// in their literal names instead.
inline constexpr auto R19NotAvailableName = makeNotAvailableName("R19");

// Arguments in the order min, max, default (as the rows are usually read);
// range and rangeInverse follow from min and max.
constexpr ParameterSpec makeParameterRow(const char* name, ParameterKind kind, UpdateClass updateClass, int64_t slot,
                                         double minValue, double maxValue, double defaultValue, const char* units,
                                         int32_t stepCount, bool notAvailable) noexcept
{
    // range is positive for every row below, since each has max above min. Input gives 25 - (-25)
    // = 50 and rangeInverse 0.02, and P.Tube Bias gives -20 - (-50) = 30. normalizedFromPlain
    // multiplies by the stored inverse rather than dividing by range.
    const double range = maxValue - minValue;
    // The braces follow ParameterSpec's member order, which puts maxValue ahead of minValue, while
    // the arguments take min first. Reordering either side without the other would swap every
    // row's bounds and break the clamps in the conversions. notAvailable is stored as 0 or 1, and
    // the conversions and isAvailable test it against 0.
    return ParameterSpec{name,
                         kind,
                         updateClass,
                         slot,
                         maxValue,
                         minValue,
                         defaultValue,
                         units,
                         stepCount,
                         static_cast<uint8_t>(notAvailable ? 1 : 0),
                         range,
                         1.0 / range};
}

// Builds all 88 rows in id order, so row k describes the parameter whose ParameterId is k. A row
// left out would not fail to compile: the last element would be zeroed with a null name, and every
// later id would read its neighbour's row. In every row stepCount equals max - min. So List rows
// have one entry index per step (Ch.Mode: 0..8, nine entries), and Continuous rows have one step
// per display unit (Boost: 0..20 dB, 20 steps).
constexpr std::array<ParameterSpec, kParameterCount> makeParameterTable() noexcept
{
    using enum ParameterKind;
    using enum UpdateClass;
    // Named values for the N/A column, so each row says OK or NA. A row marked NA always converts
    // to its default in plainFromNormalized and sanitizePlainValue, and it reports false from
    // isAvailable.
    constexpr bool NA = true;
    constexpr bool OK = false;
    // Slots follow StructuralSlot for the Structural rows: Bypass 0 through Gate Type 4, SRC Phase
    // 5, and 6 shared by Ch.Mode, R1, R2, R11, R17 and R20. Input and Output use lanes 0 and 1,
    // Factory Preset and Language carry -1, and the rest carry 0. Defaults are plain values: Up
    // Sampling 2 selects "176.4/192kHz", and Gate Threshold -105 normalizes to (-105 + 130) * 0.02
    // = 0.5. Among the settings, Zoom is a five-entry List (0..4) and Knob Mode a two-entry List,
    // while the others are Switch rows.
    return {{
        //               name                 kind        update          slot  min   max   default  units steps N/A
        makeParameterRow("Factory Preset",    Program,    Immediate,      -1,   0,    1,    0,       "",   1,  OK),
        makeParameterRow("Bypass",            Switch,     Structural,      0,   0,    1,    0,       "",   1,  OK),
        makeParameterRow("Stereoizer (N/A)",  Switch,     Immediate,       0,   0,    1,    1,       "",   1,  NA),
        makeParameterRow("Input Source",      List,       Structural,      1,   0,    3,    0,       "",   3,  OK),
        makeParameterRow("Up Sampling",       List,       Structural,      2,   0,    3,    2,       "",   3,  OK),
        makeParameterRow("Cabinet Sim (N/A)", List,       Structural,      3,   0,    7,    1,       "",   7,  NA),
        makeParameterRow("Input",             Continuous, Smoothed,        0, -25,   25,    0,       "dB", 50, OK),
        makeParameterRow("Output",            Continuous, Smoothed,        1, -25,   25,    0,       "dB", 50, OK),
        makeParameterRow("Gate Type (N/A)",   List,       Structural,      4,   0,    3,    2,       "",   3,  NA),
        makeParameterRow("Noise Gate (N/A)",  Continuous, Smoothed,        0,   0,    1,    1,       "",   1,  NA),
        makeParameterRow("Gate Threshold",    Continuous, Immediate,       0, -130, -80, -105,       "dB", 50, OK),
        makeParameterRow("Ambience",          Continuous, Smoothed,        0,   0,   10,    2,       "",   10, OK),
        makeParameterRow("Ch.Mode",           List,       Structural,      6,   0,    8,    4,       "",   8,  OK),
        makeParameterRow("Attenuator",        List,       Immediate,       0,   0,    8,    7,       "",   8,  OK),
        makeParameterRow("PRESENCE",          Continuous, Immediate,       0,   0,   10,    6,       "",   10, OK),
        makeParameterRow("BASS",              Continuous, Immediate,       0,   0,   10,    2,       "",   10, OK),
        makeParameterRow("MIDDLE",            Continuous, Immediate,       0,   0,   10,    4,       "",   10, OK),
        makeParameterRow("TREBLE",            Continuous, Immediate,       0,   0,   10,    7,       "",   10, OK),
        makeParameterRow("LOUDNESS1",         Continuous, Immediate,       0,   0,   10,   10,       "",   10, OK),
        makeParameterRow("LOUDNESS2",         Continuous, Immediate,       0,   0,   10,    0,       "",   10, OK),
        makeParameterRow("Master",            Continuous, Immediate,       0,   0,   10,   10,       "",   10, OK),
        makeParameterRow("PPI Volume",        Continuous, Immediate,       0,   0,   10,   10,       "",   10, OK),
        makeParameterRow("Low",               Continuous, Immediate,       0,   0,   10,    5,       "",   10, OK),
        makeParameterRow("High",              Continuous, Immediate,       0,   0,   10,    7,       "",   10, OK),
        makeParameterRow("Boost",             Continuous, Immediate,       0,   0,   20,    0,       "dB", 20, OK),
        makeParameterRow("P.Tube Bias",       Continuous, Immediate,       0, -50,  -20,  -34.5,     "V",  30, OK),
        makeParameterRow("Presence Type",     List,       Immediate,       0,   0,    1,    0,       "",   1,  OK),
        makeParameterRow("Bypass Master",     Switch,     Immediate,       0,   0,    1,    1,       "",   1,  OK),
        makeParameterRow("Dumping Factor",    Continuous, Immediate,       0,   0,   10,    5,       "",   10, OK),
        makeParameterRow("R1",                Continuous, Structural,      6,   0,   10,    2.75,    "",   10, OK),
        makeParameterRow("R2",                Continuous, Structural,      6,   0,   10,    2.75,    "",   10, OK),
        makeParameterRow("R3 (N/A)",          Continuous, Immediate,       0,   0,   10,    5.5,     "",   10, NA),
        makeParameterRow("R4 (N/A)",          Continuous, Immediate,       0,   0,   10,    5.5,     "",   10, NA),
        makeParameterRow("R5 (N/A)",          Continuous, Immediate,       0,   0,   10,    5.5,     "",   10, NA),
        makeParameterRow("R6 (N/A)",          Continuous, Immediate,       0,   0,   10,    5.5,     "",   10, NA),
        makeParameterRow("R7",                Continuous, Immediate,       0,   0,   10,    9,       "",   10, OK),
        makeParameterRow("R8",                Continuous, Immediate,       0,   0,   10,    9,       "",   10, OK),
        makeParameterRow("R9",                Continuous, Immediate,       0,   0,   10,    8,       "",   10, OK),
        makeParameterRow("R10",               Continuous, Immediate,       0,   0,   10,    8,       "",   10, OK),
        makeParameterRow("R11",               Continuous, Structural,      6,   0,   10,    2.75,    "",   10, OK),
        makeParameterRow("R12",               Continuous, Immediate,       0,   0,   10,    6,       "",   10, OK),
        makeParameterRow("R13",               Continuous, Immediate,       0,   0,   10,    4.5,     "",   10, OK),
        makeParameterRow(R16NotAvailableName.c_str(),
                                              Continuous, Immediate,       0,   0,   10,    9,       "",   10, NA),
        makeParameterRow("R17",               Continuous, Structural,      6,   0,   10,    5,       "",   10, OK),
        makeParameterRow("R18",               Continuous, CircuitRebuild,  0,   0,   10,    5,       "",   10, OK),
        makeParameterRow(R19NotAvailableName.c_str(),
                                              Continuous, Immediate,       0,   0,   10,    9,       "",   10, NA),
        makeParameterRow("R20",               Continuous, Structural,      6,   0,   10,    6,       "",   10, OK),
        makeParameterRow("R21 (NFB)",         Continuous, CircuitRebuild,  0,   0,   10,    6,       "",   10, OK),
        makeParameterRow("R22",               Continuous, Immediate,       0,   0,   10,    8.75,    "",   10, OK),
        makeParameterRow("R23",               Continuous, Immediate,       0,   0,   10,    7,       "",   10, OK),
        makeParameterRow("R24",               Continuous, Immediate,       0,   0,   10,    7,       "",   10, OK),
        makeParameterRow("R25",               Continuous, Immediate,       0,   0,   10,    9,       "",   10, OK),
        makeParameterRow("R34",               Continuous, Immediate,       0,   0,   10,    3.5,     "",   10, OK),
        makeParameterRow("R35",               Continuous, Immediate,       0,   0,   10,    3.5,     "",   10, OK),
        makeParameterRow("R44",               Continuous, Immediate,       0,   0,   10,    9,       "",   10, OK),
        makeParameterRow("R45 (N/A)",         Continuous, Immediate,       0,   0,   10,    9,       "",   10, NA),
        makeParameterRow("R46",               Continuous, Immediate,       0,   0,   10,    9,       "",   10, OK),
        makeParameterRow("VR3",               Continuous, Immediate,       0,   0,   10,   10,       "",   10, OK),
        makeParameterRow("VR4",               Continuous, Immediate,       0,   0,   10,   10,       "",   10, OK),
        makeParameterRow("VR4 Master",        Continuous, Immediate,       0,   0,   10,   10,       "",   10, OK),
        makeParameterRow("VR5",               Continuous, Immediate,       0,   0,   10,    8,       "",   10, OK),
        makeParameterRow("VR6",               Continuous, Immediate,       0,   0,   10,    4,       "",   10, OK),
        makeParameterRow("VR7",               Continuous, Immediate,       0,   0,   10,   10,       "",   10, OK),
        makeParameterRow("VR8",               Continuous, CircuitRebuild,  0,   0,   10,    5,       "",   10, OK),
        makeParameterRow("C1",                Continuous, Immediate,       0,   0,   10,    2,       "",   10, OK),
        makeParameterRow("C2",                Continuous, Immediate,       0,   0,   10,   10,       "",   10, OK),
        makeParameterRow("C3",                Continuous, Immediate,       0,   0,   10,    6,       "",   10, OK),
        makeParameterRow("C4",                Continuous, Immediate,       0,   0,   10,    6,       "",   10, OK),
        makeParameterRow("C5",                Continuous, Immediate,       0,   0,   10,    4,       "",   10, OK),
        makeParameterRow("C6",                Continuous, Immediate,       0,   0,   10,    5,       "",   10, OK),
        makeParameterRow("C7",                Continuous, Immediate,       0,   0,   10,    0,       "",   10, OK),
        makeParameterRow("C8",                Continuous, Immediate,       0,   0,   10,    5,       "",   10, OK),
        makeParameterRow("C9",                Continuous, Immediate,       0,   0,   10,    6,       "",   10, OK),
        makeParameterRow("C10",               Continuous, Immediate,       0,   0,   10,    6,       "",   10, OK),
        makeParameterRow("C26",               Continuous, Immediate,       0,   0,   10,    5,       "",   10, OK),
        makeParameterRow("C12",               Continuous, Immediate,       0,   0,   10,    4,       "",   10, OK),
        makeParameterRow("C27",               Continuous, Immediate,       0,   0,   10,    6,       "",   10, OK),
        makeParameterRow("C14",               Continuous, Immediate,       0,   0,   10,    6,       "",   10, OK),
        makeParameterRow("C15",               Continuous, Immediate,       0,   0,   10,    2,       "",   10, OK),
        makeParameterRow("C16",               Continuous, Immediate,       0,   0,   10,    6,       "",   10, OK),
        // Settings (titles come from the settings menu texts): Language, Shows Tooltips,
        // Zoom, Shows Parts Value, Knob Mode, SRC Phase, Latency Notification, Cyclic Clear Caches.
        makeParameterRow("",                  Switch,     Immediate,      -1,   0,    1,    0,       "",   1,  OK),
        makeParameterRow("",                  Switch,     Immediate,       0,   0,    1,    1,       "",   1,  OK),
        makeParameterRow("",                  List,       Immediate,       0,   0,    4,    0,       "",   4,  OK),
        makeParameterRow("",                  Switch,     Immediate,       0,   0,    1,    1,       "",   1,  OK),
        makeParameterRow("",                  List,       Immediate,       0,   0,    1,    0,       "",   1,  OK),
        makeParameterRow("",                  Switch,     Structural,      5,   0,    1,    0,       "",   1,  OK),
        makeParameterRow("",                  Switch,     Immediate,       0,   0,    1,    1,       "",   1,  OK),
        makeParameterRow("",                  Switch,     Immediate,       0,   0,    1,    0,       "",   1,  OK),
    }};
}

} // namespace detail

// This is the single table that every lookup indexes by ParameterId. As an inline constexpr
// variable it is one object across all translation units and is filled during constant evaluation.
// So it is complete before any code runs, and it is only ever read.
inline constexpr std::array<ParameterSpec, kParameterCount> ParameterTable = detail::makeParameterTable();

// True for a row of the table that is not marked not available (row 0 included).
constexpr bool isAvailable(int32_t id) noexcept
{
    // The bounds test comes first, so ids outside 0..87 are rejected before indexing: -1, 88 and
    // the four-character ids such as 'prst' (0x70727374, far above 87) all give false. Examples:
    // isAvailable(0) and isAvailable(80) are true, and isAvailable(2) for Stereoizer is false.
    return id >= 0 && id < kParameterCount && ParameterTable[static_cast<std::size_t>(id)].notAvailable == 0;
}

// This is a literal, not counted from the table. It equals the number of rows built with NA (ids
// 2, 5, 8, 9, 31 to 34, 42, 45 and 55), so flipping a flag means changing it too. Seven of those
// ids lie within 12..79, which is why those 68 ids yield the 61 entries of the parameter-pointer
// list.
inline constexpr int32_t kNotAvailableCount = 11;

} // namespace keltor
