// Choosing a factory preset through the program change 'prst': the edits the
// host receives and the values the controller holds afterwards.
#include "ControllerHarness.h"
#include "ControllerQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace keltor::test {
namespace {

using namespace Steinberg;
using host::HandlerCall;

// The program-change id; in these tests the values 1/23 to 7/23 load a preset, while 0, 8/23 (the
// "Empty" program), 23/23 and 0.02 load nothing.
constexpr Vst::ParamID kPrst = 0x70727374;

// The ids a preset sets: 1 to 79 without Input (6) and without the ids that
// are not available.
std::vector<Vst::ParamID> presetIds()
{
    // Worked count: ids 1 to 79 minus these 12 leave 67, the number of edits the 1959RR test
    // checks.
    const std::vector<Vst::ParamID> skipped = {2, 5, 6, 8, 9, 31, 32, 33, 34, 42, 45, 55};
    std::vector<Vst::ParamID> ids;
    for (Vst::ParamID id = 1; id <= 79; ++id)
        if (std::find(skipped.begin(), skipped.end(), id) == skipped.end())
            ids.push_back(id);
    return ids;
}

class FactoryPresetTest : public ::testing::Test {
protected:
    // Defaults are recorded from ParameterInfo before any test changes a value; a failed ASSERT
    // here ends SetUp, and the test then reports the error text.
    void SetUp() override
    {
        std::string error;
        harness = ControllerHarness::fromBundle(error);
        ASSERT_TRUE(harness) << error;
        defaults = currentDefaults();
    }

    Vst::IEditController& controller() { return harness->controller(); }

    std::map<Vst::ParamID, double> currentDefaults()
    {
        std::map<Vst::ParamID, double> values;
        for (const Vst::ParameterInfo& info : parameterInfos(controller()))
            values[info.id] = info.defaultNormalizedValue;
        return values;
    }

    // Each id of the preset once, as begin, perform, end, in id order; the
    // performed values by id.
    std::map<Vst::ParamID, double> checkEditSequence()
    {
        // Calls accumulate in the recording handler until cleared, so this expects exactly three
        // calls per preset id from the start of the list.
        const std::vector<HandlerCall>& calls = harness->handler().calls();
        const std::vector<Vst::ParamID> ids = presetIds();
        std::map<Vst::ParamID, double> performed;
        EXPECT_EQ(calls.size(), 3 * ids.size());
        // The bound 3 * i + 2 < size keeps indexing in range when fewer calls arrived; the size
        // EXPECT above already reports the shortfall.
        for (std::size_t i = 0; i < ids.size() && 3 * i + 2 < calls.size(); ++i) {
            SCOPED_TRACE("id " + std::to_string(ids[i]));
            EXPECT_EQ(calls[3 * i], (HandlerCall{HandlerCall::Kind::BeginEdit, ids[i]}));
            EXPECT_EQ(calls[3 * i + 1].kind, HandlerCall::Kind::PerformEdit);
            EXPECT_EQ(calls[3 * i + 1].id, ids[i]);
            EXPECT_EQ(calls[3 * i + 2], (HandlerCall{HandlerCall::Kind::EndEdit, ids[i]}));
            // The performed value is the middle call of each begin, perform, end triple.
            performed[ids[i]] = calls[3 * i + 1].value;
        }
        return performed;
    }

    std::unique_ptr<ControllerHarness> harness;
    std::map<Vst::ParamID, double> defaults;
};

struct PresetValue {
    Vst::ParamID id;
    double normalized;
    const char* text;
};

// Input is moved and Bypass is turned on beforehand: Input is outside the preset and must keep
// 0.8, while Bypass is in it and must be sent back to off.
TEST_F(FactoryPresetTest, JCM800PresetIsSentAsEditsOfEveryRegisteredId)
{
    // A changed Input and a Bypass that is on, which the preset turns off.
    ASSERT_EQ(controller().setParamNormalized(6, 0.8), kResultOk);
    ASSERT_EQ(controller().setParamNormalized(1, 1.0), kResultOk);

    ASSERT_EQ(controller().setParamNormalized(kPrst, 7.0 / 23.0), kResultOk);
    const std::map<Vst::ParamID, double> performed = checkEditSequence();

    // Where "JCM800 2203" differs from the defaults.
    const std::vector<PresetValue> differences = {
        {12, 7.0 / 8.0, "Ch.High"}, {26, 1.0, "2203/2204"}, {27, 0.0, "Off"},  {29, 0.425, "4.25"},
        {30, 0.6, "6.00"},          {52, 0.525, "5.25"},    {53, 0.525, "5.25"}, {56, 0.8, "8.00"},
        {65, 0.0, "0.00"},
    };
    // Every preset id starts at its default and only the listed differences overwrite it, so any
    // other id the preset sends at a non-default value fails.
    std::map<Vst::ParamID, double> expected;
    for (Vst::ParamID id : presetIds())
        expected[id] = defaults.at(id);
    for (const PresetValue& difference : differences)
        expected[difference.id] = difference.normalized;

    for (const auto& [id, value] : expected) {
        SCOPED_TRACE("id " + std::to_string(id));
        ASSERT_TRUE(performed.count(id));
        EXPECT_NEAR(performed.at(id), value, 1e-12);
        // Both the edit reported to the host and the controller's own value are checked, so the
        // preset must update the controller as well as notify the host.
        EXPECT_NEAR(controller().getParamNormalized(id), value, 1e-12);
    }
    for (const PresetValue& difference : differences)
        EXPECT_EQ(valueText(controller(), difference.id, controller().getParamNormalized(difference.id)),
                  std::string(difference.text));
    EXPECT_EQ(controller().getParamNormalized(6), 0.8);
    EXPECT_EQ(controller().getParamNormalized(1), 0.0);
    // The program value stays exactly as set; choosing a preset does not reset it.
    EXPECT_EQ(controller().getParamNormalized(kPrst), 7.0 / 23.0);
}

TEST_F(FactoryPresetTest, Preset1959RRSetsCascadeAndNoAttenuator)
{
    ASSERT_EQ(controller().setParamNormalized(kPrst, 4.0 / 23.0), kResultOk);
    const std::map<Vst::ParamID, double> performed = checkEditSequence();
    // 67 is the count of presetIds(): 79 ids minus the 12 skipped.
    EXPECT_EQ(performed.size(), 67u);
    EXPECT_EQ(valueText(controller(), 12, controller().getParamNormalized(12)), std::string("Cascade"));
    EXPECT_EQ(valueText(controller(), 13, controller().getParamNormalized(13)), std::string("Bypass"));
    EXPECT_NEAR(controller().getParamNormalized(16), 0.55, 1e-12); // MIDDLE 5.5
    EXPECT_NEAR(controller().getParamNormalized(19), 0.65, 1e-12); // LOUDNESS2 6.5
}

// For values that load nothing: the handler stays empty, the program value is kept as set, and
// every other value matches the snapshot.
TEST_F(FactoryPresetTest, ValuesThatLoadNoPresetSendNothing)
{
    ASSERT_EQ(controller().setParamNormalized(6, 0.8), kResultOk);
    const std::vector<double> before = currentValues(controller());
    for (double value : {0.0, 0.02, 8.0 / 23.0, 23.0 / 23.0, 1.0}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(controller().setParamNormalized(kPrst, value), kResultOk);
        EXPECT_TRUE(harness->handler().calls().empty());
        EXPECT_EQ(controller().getParamNormalized(kPrst), value);
        std::vector<double> after = currentValues(controller());
        after.front() = before.front(); // the program change itself
        EXPECT_EQ(after, before);
    }
}

TEST_F(FactoryPresetTest, EveryLoadingProgramSendsTheSameIds)
{
    for (int program = 1; program <= 7; ++program) {
        SCOPED_TRACE("program " + std::to_string(program));
        // Cleared per program because calls accumulate and checkEditSequence reads them from the
        // beginning.
        harness->handler().clear();
        ASSERT_EQ(controller().setParamNormalized(kPrst, program / 23.0), kResultOk);
        checkEditSequence();
    }
}

} // namespace
} // namespace keltor::test
