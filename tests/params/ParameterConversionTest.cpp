/*
 * Checks the conversions between a parameter row's normalized [0, 1] value and its plain value,
 * and the repair of plain values, against ParameterTable rows fetched by id. Each table-driven
 * test walks an array of {id, input, expected} cases or every row. Most comparisons use EXPECT_EQ,
 * so results must match exactly rather than within a tolerance. The cases pin the edges: list
 * boundaries, not-available rows, NaN, infinities and values outside the range.
 */
#include "params/ParameterConversion.h"
#include "params/ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace keltor {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Fetches a row with at(), so an id outside the table throws instead of reading past the end.
const ParameterSpec& row(int32_t id)
{
    return ParameterTable.at(static_cast<std::size_t>(id));
}

struct ValueCase {
    int32_t id;
    double input;
    double expected;
};

TEST(ParameterConversion, PlainFromNormalizedByKind)
{
    // List and switch cases pin where a boundary falls. For InputSource's four entries an exact
    // 0.25 still gives entry 0 and 0.26 gives entry 1. For Bypass an exact 0.5 stays off and
    // anything above turns it on. FactoryPreset is read on a scale where 7/23 gives 7, not on its
    // stored 0 to 1 span.
    const ValueCase cases[] = {
        {Input, 0.5, 0.0},
        {PTubeBias, 0.5, -35.0},
        {GateThreshold, 0.5, -105.0},
        {GateThreshold, 1.0, -80.0},
        {Output, 0.0, -25.0},
        {InputSource, 0.0, 0.0},
        {InputSource, 1.0 / 3.0, 1.0},
        {InputSource, 0.26, 1.0},
        {InputSource, 0.25, 0.0},
        {InputSource, 1.0, 3.0},
        {ChMode, 7.0 / 8.0, 7.0},
        {Bypass, 0.5, 0.0},
        {Bypass, 0.5000001, 1.0},
        {FactoryPreset, 7.0 / 23.0, 7.0},
        {FactoryPreset, 8.0 / 23.0, 8.0},
        // Not-available rows keep their defaults whatever arrives.
        {Stereoizer, 0.0, 1.0},
        {GateType, 0.0, 2.0},
        {R3, 1.0, 5.5},
        // Outside input: NaN gives the default, other values are held to [0, 1].
        {Input, NaN, 0.0},
        {ChMode, NaN, 4.0},
        {Input, -0.5, -25.0},
        {Input, 7.0, 25.0},
        {ChMode, Inf, 8.0},
        {ChMode, -Inf, 0.0},
        {FactoryPreset, NaN, 0.0},
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(plainFromNormalized(row(c.id), c.input), c.expected) << "id " << c.id << " v " << c.input;
    }
}

TEST(ParameterConversion, EveryListAndSwitchValueSurvivesTheRoundTrip)
{
    // Starts at id 1, so row 0 is not part of the round trip. Unavailable rows are skipped because
    // they return their default whatever arrives.
    for (int32_t id = 1; id < kParameterCount; ++id) {
        const ParameterSpec& spec = row(id);
        if (spec.notAvailable != 0 || spec.kind == ParameterKind::Continuous) {
            continue;
        }
        // Each index from 0 to stepCount inclusive must come back unchanged, e.g. ChMode's nine
        // entries 0 through 8.
        for (int32_t index = 0; index <= spec.stepCount; ++index) {
            const double normalized = normalizedFromPlain(spec, index);
            EXPECT_EQ(plainFromNormalized(spec, normalized), static_cast<double>(index)) << id << " " << index;
        }
    }
}

TEST(ParameterConversion, ContinuousRoundTripAndNormalizedDefaults)
{
    for (int32_t id = 1; id < kParameterCount; ++id) {
        const ParameterSpec& spec = row(id);
        // Rows of every kind are checked here, not only continuous ones: the default must map
        // inside [0, 1] and back to itself.
        const double normalizedDefault = normalizedFromPlain(spec, spec.defaultValue);
        EXPECT_GE(normalizedDefault, 0.0);
        EXPECT_LE(normalizedDefault, 1.0);
        EXPECT_NEAR(plainFromNormalized(spec, normalizedDefault), spec.defaultValue, 1e-12) << id;
        // A NaN plain value must normalize to the same number as the default.
        EXPECT_EQ(normalizedFromPlain(spec, NaN), normalizedDefault) << id;
    }
    // PTubeBias spans -50 to -20, so -34.5 sits 15.5 above the minimum over a range of 30.
    EXPECT_DOUBLE_EQ(normalizedFromPlain(row(PTubeBias), -34.5), 15.5 / 30.0);
    // A plain value past the maximum is clamped to 1.0 rather than going beyond it.
    EXPECT_EQ(normalizedFromPlain(row(Input), 1000.0), 1.0);
    // FactoryPreset normalizes against 23, not against its stored maximum of 1.
    EXPECT_EQ(normalizedFromPlain(row(FactoryPreset), 23.0), 1.0);
}

TEST(ParameterConversion, SanitizeRepairsOutsideValues)
{
    // Here an infinite plain value is treated like NaN and gives the default (Input's 0.0),
    // whereas the normalized conversion clamps +Inf to the top. Lists round to the nearest entry,
    // with an exact half going down (Bypass 0.5 gives 0). Unavailable rows such as Stereoizer keep
    // their defaults, and FactoryPreset's 5 is replaced by 0.
    const ValueCase cases[] = {
        {Input, 12.5, 12.5},
        {Input, NaN, 0.0},
        {Input, Inf, 0.0},
        {Input, 100.0, 25.0},
        {GateThreshold, -1000.0, -130.0},
        {ChMode, 3.6, 4.0},
        {ChMode, 3.4, 3.0},
        {ChMode, -2.0, 0.0},
        {ChMode, 42.0, 8.0},
        {Bypass, 0.7, 1.0},
        {Bypass, 0.5, 0.0},
        {Bypass, -3.0, 0.0},
        {Stereoizer, 0.0, 1.0},
        {R45, 2.0, 9.0},
        {FactoryPreset, 5.0, 0.0},
        {Zoom, 4.0, 4.0},
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(sanitizePlainValue(row(c.id), c.input), c.expected) << "id " << c.id << " p " << c.input;
    }
}

} // namespace
} // namespace keltor
