// The controller reading the processor's component state through the bundle.
#include "BundleControllerTest.h"
#include "ControllerQueries.h"
#include "TestStreams.h"

#include "params/ParameterTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace keltor::test {
namespace {

using namespace Steinberg;

constexpr Vst::ParamID kPrst = 0x70727374;

class ComponentStateTest : public BundleControllerTest {
protected:
    tresult load(const StateItems& items) { return controller().setComponentState(memoryStream(encodeState(items))); }

    // Moves every registered parameter away from its default, so that a state
    // that applies nothing is told apart from one that applies defaults.
    void moveAllValues()
    {
        for (const Vst::ParameterInfo& info : parameterInfos(controller()))
            if (info.id != kPrst)
                controller().setParamNormalized(info.id, info.defaultNormalizedValue > 0.5 ? 0.0 : 1.0);
    }
};

TEST_F(ComponentStateTest, DefaultStateGivesEveryParameterItsDefault)
{
    moveAllValues();
    ASSERT_EQ(load(defaultStateItems()), kResultOk);
    for (const Vst::ParameterInfo& info : parameterInfos(controller())) {
        SCOPED_TRACE("id " + std::to_string(info.id));
        if (info.id != kPrst) {
            EXPECT_NEAR(controller().getParamNormalized(info.id), info.defaultNormalizedValue, 1e-12);
        }
    }
}

TEST_F(ComponentStateTest, StoredValuesArriveAsNormalizedValues)
{
    StateItems items = defaultStateItems();
    items[1] = 1.0;    // Bypass on
    items[3] = 2.0;    // Input Source "Avg L+R"
    items[4] = 0.0;    // Up Sampling "Off"
    items[6] = -12.5;  // Input
    items[25] = -23.0; // P.Tube Bias
    items[12] = 6.0;   // Ch.Mode "Cascade"
    items[27] = 0.0;   // Bypass Master off
    items[79] = 3.25;  // C16
    items[80] = 1.0;   // Language Japanese
    items[82] = 4.0;   // Zoom 200%
    items[87] = 1.0;   // Cyclic Clear Caches on
    ASSERT_EQ(load(items), kResultOk);

    struct Expected {
        Vst::ParamID id;
        double normalized;
        const char* text;
    };
    const std::vector<Expected> expected = {
        {1, 1.0, "On"},          {3, 2.0 / 3.0, "Avg L+R"}, {4, 0.0, "Off"},    {6, 0.25, "-12.50"},
        {25, 0.9, "-23.00"},     {12, 0.75, "Cascade"},     {27, 0.0, "Off"},   {79, 0.325, "3.25"},
        {80, 1.0, "Japanese"},   {82, 1.0, "200%"},         {87, 1.0, "On"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE("id " + std::to_string(e.id));
        const double value = controller().getParamNormalized(e.id);
        EXPECT_NEAR(value, e.normalized, 1e-12);
        EXPECT_EQ(valueText(controller(), e.id, value), std::string(e.text));
    }
}

TEST_F(ComponentStateTest, OutsideValuesAreRepaired)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    StateItems items = defaultStateItems();
    items[6] = nan;        // Input: default 0 dB
    items[7] = infinity;   // Output: default 0 dB
    items[25] = -1000.0;   // P.Tube Bias: clamped to -50
    items[11] = 99.0;      // Ambience: clamped to 10
    items[12] = 2.6;       // Ch.Mode: nearest entry, "Ch.2 Low"
    items[13] = -3.0;      // Attenuator: first entry
    items[4] = 17.0;       // Up Sampling: last entry
    items[1] = 0.7;        // Bypass: on
    items[27] = 0.2;       // Bypass Master: off
    items[80] = -infinity; // Language: default English
    moveAllValues();
    ASSERT_EQ(load(items), kResultOk);

    struct Expected {
        Vst::ParamID id;
        double normalized;
    };
    const std::vector<Expected> expected = {
        {6, 0.5}, {7, 0.5}, {25, 0.0}, {11, 1.0}, {12, 3.0 / 8.0}, {13, 0.0},
        {4, 1.0}, {1, 1.0}, {27, 0.0}, {80, 0.0},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE("id " + std::to_string(e.id));
        EXPECT_NEAR(controller().getParamNormalized(e.id), e.normalized, 1e-12);
    }
}

// Every available id takes the end of its range farther from its default, so that a
// state applied in part, or to the wrong ids, shows; the reserved item and the items of
// ids without a parameter hold values that would change something if they were read as
// any parameter's, and the program chosen before stays.
TEST_F(ComponentStateTest, ReservedItemNotAvailableItemsAndThePresetAreLeftAlone)
{
    // An "Empty" program: chosen, but loads nothing.
    ASSERT_EQ(controller().setParamNormalized(kPrst, 10.0 / 23.0), kResultOk);
    StateItems items = defaultStateItems();
    items[0] = 12345.0;
    int32_t unavailable = 0;
    for (std::size_t id = 1; id < items.size(); ++id) {
        const ParameterSpec& row = ParameterTable[id];
        if (row.notAvailable != 0) {
            // Not a number on every other one, the far end of the range on the rest.
            items[id] = unavailable++ % 2 == 0 ? std::numeric_limits<double>::quiet_NaN()
                                               : (row.defaultValue == row.maxValue ? row.minValue : row.maxValue);
        }
    }
    ASSERT_EQ(unavailable, 11);
    const std::vector<Vst::ParameterInfo> infos = parameterInfos(controller());
    for (const Vst::ParameterInfo& info : infos) {
        if (info.id != kPrst) {
            const ParameterSpec& row = ParameterTable[info.id];
            items[info.id] = info.defaultNormalizedValue < 0.5 ? row.maxValue : row.minValue;
        }
    }

    ASSERT_EQ(load(items), kResultOk);
    EXPECT_EQ(controller().getParameterCount(), 77);
    for (const Vst::ParameterInfo& info : infos) {
        const double expected = info.id == kPrst ? 10.0 / 23.0 : info.defaultNormalizedValue < 0.5 ? 1.0 : 0.0;
        EXPECT_NEAR(controller().getParamNormalized(info.id), expected, 1e-12) << "id " << info.id;
    }
}

TEST_F(ComponentStateTest, IncompleteOrUnreadableStateChangesNothing)
{
    StateItems items = defaultStateItems();
    items[6] = 20.0;
    const std::vector<uint8_t> bytes = encodeState(items);
    moveAllValues();
    const std::vector<double> before = currentValues(controller());

    struct Broken {
        const char* name;
        IPtr<IBStream> stream;
    };
    const std::vector<Broken> broken = {
        {"empty", memoryStream({})},
        {"one item", memoryStream(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8))},
        {"ids up to 79 only", memoryStream(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 640))},
        {"one byte short", memoryStream(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1))},
        {"read fails at item 40", owned(new ChunkedStream(bytes, 704, 40 * 8))},
        {"read fails on the last byte", owned(new ChunkedStream(bytes, 64, 703))},
    };
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(controller().setComponentState(b.stream), kResultFalse);
        EXPECT_EQ(currentValues(controller()), before);
    }
    EXPECT_EQ(controller().setComponentState(nullptr), kResultFalse);
    EXPECT_EQ(currentValues(controller()), before);
}

TEST_F(ComponentStateTest, StateDeliveredInSmallPiecesIsReadWhole)
{
    StateItems items = defaultStateItems();
    items[6] = 20.0;
    items[87] = 1.0;
    IPtr<IBStream> stream = owned(new ChunkedStream(encodeState(items), 3, SIZE_MAX));
    ASSERT_EQ(controller().setComponentState(stream), kResultOk);
    EXPECT_NEAR(controller().getParamNormalized(6), 0.9, 1e-12);
    EXPECT_EQ(controller().getParamNormalized(87), 1.0);
}

TEST_F(ComponentStateTest, BytesAfterTheStateAreNotRead)
{
    StateItems items = defaultStateItems();
    items[7] = -25.0;
    std::vector<uint8_t> bytes = encodeState(items);
    bytes.insert(bytes.end(), 64, 0xFF);
    IPtr<IBStream> stream = memoryStream(bytes);
    ASSERT_EQ(controller().setComponentState(stream), kResultOk);
    EXPECT_EQ(controller().getParamNormalized(7), 0.0);
    int64 position = 0;
    stream->tell(&position);
    EXPECT_EQ(position, 704);
}

} // namespace
} // namespace keltor::test
