// Value texts the host shows and the values it reads from typed text, and the
// agreement of the controller's conversions with the processor's.
#include "BundleControllerTest.h"
#include "ControllerQueries.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace keltor::test {
namespace {

using namespace Steinberg;

constexpr Vst::ParamID kPrst = 0x70727374;

class ValueTextTest : public BundleControllerTest {};

struct TextCase {
    Vst::ParamID id;
    double normalized;
    const char* text;
};

const std::vector<TextCase> kTextCases = {
    // Ranges: plain value, two decimals, no units.
    {25, 15.5 / 30.0, "-34.50"}, // P.Tube Bias default
    {25, 0.0, "-50.00"},
    {25, 1.0, "-20.00"},
    {25, 0.5, "-35.00"},
    {6, 0.5, "0.00"},             // Input
    {6, 0.0, "-25.00"},
    {7, 0.123, "-18.85"},         // Output
    {10, 0.5, "-105.00"},         // Gate Threshold
    {11, 0.2, "2.00"},            // Ambience
    {24, 0.25, "5.00"},           // Boost
    {29, 0.275, "2.75"},          // R1
    {79, 1.0, "10.00"},           // C16
    {79, 1.5, "10.00"},           // above the range: the maximum
    {79, -0.5, "0.00"},           // below: the minimum
    // Lists: the entry the processor takes for the value.
    {12, 0.5, "Jump"},
    {12, 0.0, "Ch.1 High"},
    {12, 1.0, "Ch.Low"},
    {4, 2.0 / 3.0, "176.4/192kHz"},
    {4, 1.0, "352.8/384kHz"},
    {3, 0.25, "Left"},            // exactly on the boundary to "Right"
    {3, 0.2500001, "Right"},
    {3, 0.75, "Avg L+R"},
    {3, 0.7500001, "Sum L+R"},
    {13, 7.0 / 8.0, "20%"},
    {13, 1.0, "1%/5%"},
    {13, -1.0, "Bypass"},
    {13, 2.0, "1%/5%"},
    {26, 0.5, "1959/1987"},
    {26, 0.5000001, "2203/2204"},
    {80, 0.5, "English"},         // a switch in the processor: on only above one half
    {80, 0.51, "Japanese"},
    {82, 0.5, "150%"},
    {82, 0.61, "175%"},
    {84, 1.0, "Circular"},
    {85, 0.5, "Minimum Phase"},
    {85, 1.0, "Linear Phase"},
    // Switches.
    {1, 0.5, "Off"},
    {1, 0.5000001, "On"},
    {27, 1.0, "On"},
    {81, 0.0, "Off"},
    {87, 1.0, "On"},
    // The program change: program k arrives as k / 23.
    {kPrst, 0.0, "No Preset"},
    {kPrst, 7.0 / 23.0, "JCM800 2203"},
    {kPrst, 4.0 / 23.0, "1959RR"},
    {kPrst, 8.0 / 23.0, "Empty"},
    {kPrst, 1.0, "Empty"},
    {kPrst, 0.02, "No Preset"},
};

TEST_F(ValueTextTest, ValueTextsFollowTheParameterKind)
{
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + " at " + std::to_string(c.normalized));
        EXPECT_EQ(valueText(controller(), c.id, c.normalized), std::string(c.text));
    }
}

TEST_F(ValueTextTest, NotANumberHasNoText)
{
    EXPECT_FALSE(valueText(controller(), 25, std::numeric_limits<double>::quiet_NaN()).has_value());
    EXPECT_FALSE(valueText(controller(), 12, std::numeric_limits<double>::quiet_NaN()).has_value());
}

TEST_F(ValueTextTest, NonFiniteValuesAreRefusedAndChangeNothing)
{
    const std::vector<double> before = currentValues(controller());
    for (double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()}) {
        for (Vst::ParamID id : {Vst::ParamID{25}, Vst::ParamID{12}, Vst::ParamID{1}, kPrst}) {
            SCOPED_TRACE("id " + std::to_string(id));
            EXPECT_NE(controller().setParamNormalized(id, value), kResultOk);
        }
    }
    EXPECT_EQ(currentValues(controller()), before);
    EXPECT_TRUE(harness->handler().calls().empty());
}

struct ParseCase {
    Vst::ParamID id;
    const char* text;
    std::optional<double> normalized; // nothing: refused
};

const std::vector<ParseCase> kParseCases = {
    {25, "-34.5", 15.5 / 30.0},
    {25, "-34.50 V", 15.5 / 30.0},
    {25, "  -20  ", 1.0},
    {25, "-60", 0.0},         // clamped to the range
    {25, "+0", 1.0},
    {6, "12.5", 0.75},
    {6, "1.25e1", 0.75},
    {6, "12.5dB", 0.75},
    {6, "12,5", std::nullopt}, // the decimal separator is '.'
    {6, "12.5 V", std::nullopt},
    {6, "abc", std::nullopt},
    {6, "", std::nullopt},
    {6, "nan", std::nullopt},
    {6, "inf", std::nullopt},
    {6, "1e999", std::nullopt},
    {6, "0x10", std::nullopt},
    {12, "Jump", 0.5},
    {12, "jump", std::nullopt},
    {13, "1%/5%", 1.0},
    {kPrst, "JCM800 2203", 7.0 / 23.0},
    {1, "On", 1.0},
    {1, "Off", 0.0},
    {1, "1", 1.0},
    {1, "0.2", 0.0},
    {1, "maybe", std::nullopt},
};

TEST_F(ValueTextTest, TypedTextGivesValueOrIsRefused)
{
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(std::string("id ") + std::to_string(c.id) + " text \"" + c.text + "\"");
        const std::optional<double> parsed = valueFromText(controller(), c.id, c.text);
        ASSERT_EQ(parsed.has_value(), c.normalized.has_value());
        if (parsed) {
            EXPECT_NEAR(*parsed, *c.normalized, 1e-12);
        }
    }
}

TEST_F(ValueTextTest, RefusedTextLeavesTheValueUnchanged)
{
    ASSERT_EQ(controller().setParamNormalized(25, 0.25), kResultOk);
    EXPECT_FALSE(valueFromText(controller(), 25, "-3x4").has_value());
    EXPECT_EQ(controller().getParamNormalized(25), 0.25);
    Vst::ParamValue untouched = 0.125;
    EXPECT_NE(controller().getParamValueByString(25, nullptr, untouched), kResultOk);
    EXPECT_EQ(untouched, 0.125);
}

// A host running in a locale with ',' as decimal separator still sees '.'.
TEST_F(ValueTextTest, NumbersUseTheCLocaleWhateverTheProcessLocale)
{
#ifdef KELTOR_TEST_LOCALE_PATH
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    setenv("LOCPATH", KELTOR_TEST_LOCALE_PATH, 1);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");

    const std::optional<std::string> text = valueText(controller(), 25, 15.5 / 30.0);
    const std::optional<double> parsed = valueFromText(controller(), 6, "12.5");
    const std::optional<double> commaParsed = valueFromText(controller(), 6, "12,5");

    std::setlocale(LC_ALL, previous.c_str());
    unsetenv("LOCPATH");
    EXPECT_EQ(text, std::string("-34.50"));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_NEAR(*parsed, 0.75, 1e-12);
    EXPECT_FALSE(commaParsed.has_value());
#else
    GTEST_SKIP() << "no de_DE locale could be generated at configure time";
#endif
}

// The processor's entry for a normalized value of a list of n entries:
// 0 for 0, else ceil(v * n) - 1 (switch-valued settings shown as two-entry
// lists: 1 above one half, else 0).
double processorEntry(double v, int entries)
{
    return v == 0.0 ? 0.0 : std::ceil(v * entries) - 1.0;
}

// The controller must name the processor's entry for every value, on and
// around each boundary k / n between two entries.
TEST_F(ValueTextTest, ListConversionsAgreeWithTheProcessorAtEntryBoundaries)
{
    struct ListId {
        Vst::ParamID id;
        int entries;
    };
    const std::vector<ListId> lists = {{3, 4}, {4, 4}, {12, 9}, {13, 9}, {26, 2}, {80, 2}, {82, 5}, {84, 2}, {85, 2}};
    for (const ListId& list : lists) {
        for (int k = 0; k <= list.entries; ++k) {
            const double boundary = static_cast<double>(k) / list.entries;
            SCOPED_TRACE("id " + std::to_string(list.id) + ", boundary " + std::to_string(k));
            for (double v : {std::nextafter(boundary, -1.0), boundary, std::nextafter(boundary, 2.0)}) {
                if (v < 0.0 || v > 1.0)
                    continue;
                EXPECT_EQ(controller().normalizedParamToPlain(list.id, v), processorEntry(v, list.entries)) << v;
            }
        }
        // Entry k is announced as k / (n - 1) and read back as entry k.
        for (int k = 0; k < list.entries; ++k) {
            const double normalized = controller().plainParamToNormalized(list.id, k);
            EXPECT_DOUBLE_EQ(normalized, static_cast<double>(k) / (list.entries - 1));
            EXPECT_EQ(controller().normalizedParamToPlain(list.id, normalized), static_cast<double>(k));
        }
    }
}

TEST_F(ValueTextTest, RangeAndSwitchConversionsAgreeWithTheProcessor)
{
    struct ConversionCase {
        Vst::ParamID id;
        double normalized;
        double plain;
    };
    const std::vector<ConversionCase> cases = {
        {6, 0.5, 0.0},   {25, 0.5, -35.0}, {10, 0.0, -130.0}, {10, 1.0, -80.0}, {24, 0.75, 15.0},
        {1, 0.5, 0.0},   {1, 0.75, 1.0},   {27, 0.5, 0.0},    {81, 0.6, 1.0},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id));
        EXPECT_DOUBLE_EQ(controller().normalizedParamToPlain(c.id, c.normalized), c.plain);
    }
    EXPECT_DOUBLE_EQ(controller().plainParamToNormalized(25, -34.5), 15.5 / 30.0);
    EXPECT_DOUBLE_EQ(controller().plainParamToNormalized(10, -105.0), 0.5);
}

} // namespace
} // namespace keltor::test
