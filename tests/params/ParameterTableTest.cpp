/*
 * Checks ParameterTable, the per-id array of ParameterSpec rows, as a whole. It covers the
 * invariants every row must keep, the exact sets of unavailable ids and of each update class, the
 * slot of every row, spot values for a sample of rows, units, and the kind of the settings rows.
 * Rows are fetched by id with at(), and idsWhere turns a predicate into the set of ids it accepts
 * so whole sets can be compared at once. The last test covers makeNotAvailableName, which builds
 * the " (N/A)" names at compile time.
 */
#include "params/ParameterTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace keltor {
namespace {

const ParameterSpec& row(int32_t id)
{
    return ParameterTable.at(static_cast<std::size_t>(id));
}

// Scans every id in order; the tests pass captureless lambdas, which convert to this plain
// function pointer.
std::set<int32_t> idsWhere(bool (*predicate)(const ParameterSpec&))
{
    std::set<int32_t> ids;
    for (int32_t id = 0; id < kParameterCount; ++id) {
        if (predicate(row(id))) {
            ids.insert(id);
        }
    }
    return ids;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The size check comes first so text.size() - suffix.size() cannot wrap around for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST(ParameterTable, EveryRowKeepsItsInvariants)
{
    for (int32_t id = 0; id < kParameterCount; ++id) {
        SCOPED_TRACE(id);
        const ParameterSpec& spec = row(id);
        EXPECT_LE(spec.minValue, spec.defaultValue);
        EXPECT_LE(spec.defaultValue, spec.maxValue);
        // range and rangeInverse are stored fields and must equal the exact derived values, with
        // no tolerance.
        EXPECT_EQ(spec.range, spec.maxValue - spec.minValue);
        EXPECT_EQ(spec.rangeInverse, 1.0 / spec.range);
        // stepCount equals the span for every row, continuous ones included, e.g. Input from -25
        // to 25 has 50 steps.
        EXPECT_EQ(static_cast<double>(spec.stepCount), spec.range);
        EXPECT_LE(spec.notAvailable, 1);
        if (spec.kind == ParameterKind::List || spec.kind == ParameterKind::Switch) {
            EXPECT_EQ(spec.minValue, 0.0);
            // A list or switch default must be a whole number, since it is an entry index.
            EXPECT_EQ(spec.defaultValue, static_cast<double>(static_cast<int32_t>(spec.defaultValue)));
        }
        if (spec.kind == ParameterKind::Switch) {
            EXPECT_EQ(spec.stepCount, 1);
        }
        // FactoryPreset is the one and only Program row.
        EXPECT_EQ(spec.kind == ParameterKind::Program, id == FactoryPreset);
        // Settings rows, from kFirstSettingId on, have empty names, and every other row has a
        // name.
        EXPECT_EQ(std::string(spec.name).empty(), id >= kFirstSettingId);
        // The " (N/A)" suffix appears on exactly the rows flagged notAvailable, so the flag and
        // the name cannot drift apart.
        EXPECT_EQ(endsWith(spec.name, " (N/A)"), spec.notAvailable == 1);
        // No row uses ImmediateStructural.
        EXPECT_NE(spec.updateClass, UpdateClass::ImmediateStructural);
    }
}

TEST(ParameterTable, ExactlyTheElevenUnavailableRows)
{
    const std::set<int32_t> expected = {2, 5, 8, 9, 31, 32, 33, 34, 42, 45, 55};
    EXPECT_EQ(idsWhere([](const ParameterSpec& s) { return s.notAvailable != 0; }), expected);
    EXPECT_EQ(expected.size(), static_cast<std::size_t>(kNotAvailableCount));
    // The loop runs two ids past each end, showing that isAvailable returns false for negative ids
    // and for ids past the table.
    for (int32_t id = -2; id < kParameterCount + 2; ++id) {
        EXPECT_EQ(isAvailable(id), id >= 0 && id < kParameterCount && expected.count(id) == 0) << id;
    }
}

TEST(ParameterTable, UpdateClassesByIdSet)
{
    EXPECT_EQ(idsWhere([](const ParameterSpec& s) { return s.updateClass == UpdateClass::Structural; }),
              (std::set<int32_t>{1, 3, 4, 5, 8, 12, 29, 30, 39, 43, 46, 85}));
    EXPECT_EQ(idsWhere([](const ParameterSpec& s) { return s.updateClass == UpdateClass::Smoothed; }),
              (std::set<int32_t>{6, 7, 9, 11}));
    EXPECT_EQ(idsWhere([](const ParameterSpec& s) { return s.updateClass == UpdateClass::CircuitRebuild; }),
              (std::set<int32_t>{44, 47, 63}));
    // The remaining rows must all be Immediate. Since the four counts add up to kParameterCount,
    // no row has any other class.
    EXPECT_EQ(idsWhere([](const ParameterSpec& s) { return s.updateClass == UpdateClass::Immediate; }).size(),
              static_cast<std::size_t>(kParameterCount - 12 - 4 - 3));
}

TEST(ParameterTable, SlotsOfEveryRow)
{
    struct SlotCase {
        int32_t id;
        int64_t slot;
    };
    // Rows not in this list must have slot 0. FactoryPreset and Language use -1, Input and Output
    // use 0 and 1, and each structural row uses its own StructuralSlot. ChMode shares CircuitGroup
    // with R1, R2, R11, R17 and R20.
    const std::vector<SlotCase> special = {
        {FactoryPreset, -1},
        {Language, -1},
        {Input, 0},
        {Output, 1},
        {Bypass, static_cast<int64_t>(StructuralSlot::Bypass)},
        {InputSource, static_cast<int64_t>(StructuralSlot::InputSource)},
        {UpSampling, static_cast<int64_t>(StructuralSlot::UpSampling)},
        {CabinetSim, static_cast<int64_t>(StructuralSlot::CabinetSim)},
        {GateType, static_cast<int64_t>(StructuralSlot::GateType)},
        {SrcPhase, static_cast<int64_t>(StructuralSlot::SrcPhase)},
        {ChMode, static_cast<int64_t>(StructuralSlot::CircuitGroup)},
        {R1, static_cast<int64_t>(StructuralSlot::CircuitGroup)},
        {R2, static_cast<int64_t>(StructuralSlot::CircuitGroup)},
        {R11, static_cast<int64_t>(StructuralSlot::CircuitGroup)},
        {R17, static_cast<int64_t>(StructuralSlot::CircuitGroup)},
        {R20, static_cast<int64_t>(StructuralSlot::CircuitGroup)},
    };
    for (int32_t id = 0; id < kParameterCount; ++id) {
        const auto found = std::find_if(special.begin(), special.end(), [id](const SlotCase& c) { return c.id == id; });
        // Looks the id up in the list and expects its slot, or 0 when it is not listed.
        EXPECT_EQ(row(id).slot, found == special.end() ? 0 : found->slot) << id;
    }
}

TEST(ParameterTable, SpotValues)
{
    struct Case {
        int32_t id;
        const char* name;
        ParameterKind kind;
        double minValue;
        double maxValue;
        double defaultValue;
        const char* units;
        int32_t stepCount;
    };
    // Unavailable rows still carry a real range and default, e.g. R16 spans 0 to 10 with default
    // 9; settings rows have empty names.
    const Case cases[] = {
        {FactoryPreset, "Factory Preset", ParameterKind::Program, 0, 1, 0, "", 1},
        {Stereoizer, "Stereoizer (N/A)", ParameterKind::Switch, 0, 1, 1, "", 1},
        {UpSampling, "Up Sampling", ParameterKind::List, 0, 3, 2, "", 3},
        {Input, "Input", ParameterKind::Continuous, -25, 25, 0, "dB", 50},
        {NoiseGate, "Noise Gate (N/A)", ParameterKind::Continuous, 0, 1, 1, "", 1},
        {GateThreshold, "Gate Threshold", ParameterKind::Continuous, -130, -80, -105, "dB", 50},
        {ChMode, "Ch.Mode", ParameterKind::List, 0, 8, 4, "", 8},
        {Boost, "Boost", ParameterKind::Continuous, 0, 20, 0, "dB", 20},
        {PTubeBias, "P.Tube Bias", ParameterKind::Continuous, -50, -20, -34.5, "V", 30},
        {PresenceType, "Presence Type", ParameterKind::List, 0, 1, 0, "", 1},
        {BypassMaster, "Bypass Master", ParameterKind::Switch, 0, 1, 1, "", 1},
        {DumpingFactor, "Dumping Factor", ParameterKind::Continuous, 0, 10, 5, "", 10},
        {R16, "R16 (N/A)", ParameterKind::Continuous, 0, 10, 9, "", 10},
        {R19, "R19 (N/A)", ParameterKind::Continuous, 0, 10, 9, "", 10},
        {R21, "R21 (NFB)", ParameterKind::Continuous, 0, 10, 6, "", 10},
        {R22, "R22", ParameterKind::Continuous, 0, 10, 8.75, "", 10},
        {VR4Master, "VR4 Master", ParameterKind::Continuous, 0, 10, 10, "", 10},
        {C27, "C27", ParameterKind::Continuous, 0, 10, 6, "", 10},
        {C16, "C16", ParameterKind::Continuous, 0, 10, 6, "", 10},
        {Zoom, "", ParameterKind::List, 0, 4, 0, "", 4},
        {KnobMode, "", ParameterKind::List, 0, 1, 0, "", 1},
        {SrcPhase, "", ParameterKind::Switch, 0, 1, 0, "", 1},
        {LatencyNotification, "", ParameterKind::Switch, 0, 1, 1, "", 1},
        {CyclicClearCaches, "", ParameterKind::Switch, 0, 1, 0, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const ParameterSpec& spec = row(c.id);
        EXPECT_STREQ(spec.name, c.name);
        EXPECT_EQ(spec.kind, c.kind);
        EXPECT_EQ(spec.minValue, c.minValue);
        EXPECT_EQ(spec.maxValue, c.maxValue);
        EXPECT_EQ(spec.defaultValue, c.defaultValue);
        EXPECT_STREQ(spec.units, c.units);
        EXPECT_EQ(spec.stepCount, c.stepCount);
    }
}

TEST(ParameterTable, UnitsOnlyWhereTheyBelong)
{
    for (int32_t id = 0; id < kParameterCount; ++id) {
        // Every row's units must be a non-null string, since it is turned into a std::string here.
        const std::string units = row(id).units;
        const bool decibels = id == Input || id == Output || id == GateThreshold || id == Boost;
        // Only Input, Output, GateThreshold and Boost show dB, only PTubeBias shows V, and every
        // other row has an empty string.
        EXPECT_EQ(units, decibels ? "dB" : (id == PTubeBias ? "V" : "")) << id;
    }
}

TEST(ParameterTable, SettingsRowsAreSwitchesExceptZoomAndKnobMode)
{
    for (int32_t id = kFirstSettingId; id < kParameterCount; ++id) {
        const bool list = id == Zoom || id == KnobMode;
        // Zoom and KnobMode are lists; every other setting is a switch.
        EXPECT_EQ(row(id).kind, list ? ParameterKind::List : ParameterKind::Switch) << id;
    }
}

TEST(NotAvailableName, AppendsTheMarker)
{
    // static constexpr makes the build itself fail if makeNotAvailableName cannot run at compile
    // time.
    static constexpr auto name = makeNotAvailableName("R16");
    EXPECT_STREQ(name.c_str(), "R16 (N/A)");
    // sizeof of the literal counts its terminating null, so the stored text is sized exactly to
    // name, marker and terminator.
    EXPECT_EQ(name.text.size(), sizeof("R16 (N/A)"));
    static constexpr auto empty = makeNotAvailableName("");
    // An empty name yields the marker alone, leading space included.
    EXPECT_STREQ(empty.c_str(), " (N/A)");
}

} // namespace
} // namespace keltor
