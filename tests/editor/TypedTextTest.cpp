// The value edits' typed-text conversions: the knob, level, boost and range
// forms at their edges, text without a number, and numbers read the same
// whatever the process locale.
#include "editor/TypedTextConversion.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace keltor::test {
namespace {

using Conversion = bool (*)(const char*, float&, VSTGUI::CTextEdit*);

// One row holds the conversion under test, the typed text, and the normalized value it must give,
// or kUnchanged when the text must be refused.
struct TypedCase {
    const char* what;
    Conversion convert;
    const char* text;
    float expected;
};

// No accepted row expects this value, so expectCases can use it both as the start value and as the
// mark of a refusal.
constexpr float kUnchanged = 0.375f; // the value an edit holds; a text without a number is not taken

// The rows span each range: knob 0..10 maps to 0..1 (5 gives 0.5), gain -25..25 (12.5 gives 0.75),
// boost 0..20 (5 gives 0.25), gate threshold -130..-80 (-105 gives 0.5), and bias -50..-20 (-44
// gives 0.2). Values outside a range give its nearest end.
const std::vector<TypedCase> kTypedCases = {
    {"knob 10", knobTextToValue, "10", 1.0f},
    {"knob 9.99", knobTextToValue, "9.99", 0.999f},
    {"knob 5", knobTextToValue, "5", 0.5f},
    {"knob -3", knobTextToValue, "-3", 0.0f},
    {"knob 0", knobTextToValue, "0", 0.0f},
    {"knob 1e3", knobTextToValue, "1e3", 1.0f},
    {"knob leading blanks and units", knobTextToValue, "  7.5 ohm", 0.75f},
    {"knob plus sign", knobTextToValue, "+2", 0.2f},
    {"knob nan", knobTextToValue, "nan", 0.0f},
    {"knob abc", knobTextToValue, "abc", kUnchanged},
    {"knob empty", knobTextToValue, "", kUnchanged},
    {"knob lone minus", knobTextToValue, "-", kUnchanged},
    {"output -25", gainTextToValue, "-25", 0.0f},
    {"output 25", gainTextToValue, "25", 1.0f},
    {"output 12.5", gainTextToValue, "12.5", 0.75f},
    {"output 0", gainTextToValue, "0", 0.5f},
    {"output -24.99", gainTextToValue, "-24.99", 0.0002f},
    {"input abc", gainTextToValue, "abc", kUnchanged},
    {"boost 20", boostTextToValue, "20", 1.0f},
    {"boost 5", boostTextToValue, "5", 0.25f},
    {"boost -1", boostTextToValue, "-1", 0.0f},
    {"gate threshold -105", gateThresholdTextToValue, "-105", 0.5f},
    {"gate threshold -130", gateThresholdTextToValue, "-130", 0.0f},
    {"gate threshold -80", gateThresholdTextToValue, "-80", 1.0f},
    {"gate threshold 0 dB", gateThresholdTextToValue, "0", 1.0f},
    {"gate threshold -200", gateThresholdTextToValue, "-200", 0.0f},
    {"gate threshold abc", gateThresholdTextToValue, "abc", kUnchanged},
    {"p.tube bias -35", pTubeBiasTextToValue, "-35", 0.5f},
    {"p.tube bias -20", pTubeBiasTextToValue, "-20", 1.0f},
    {"p.tube bias -50", pTubeBiasTextToValue, "-50", 0.0f},
    {"p.tube bias -44", pTubeBiasTextToValue, "-44", 0.2f},
};

void expectCases()
{
    for (const TypedCase& c : kTypedCases) {
        float value = kUnchanged;
        // The edit pointer is null, so every conversion must work without a CTextEdit.
        const bool taken = c.convert(c.text, value, nullptr);
        // A row must be taken exactly when it expects something other than kUnchanged. On a
        // refusal, the value must still equal kUnchanged.
        EXPECT_EQ(taken, c.expected != kUnchanged) << c.what;
        EXPECT_NEAR(value, c.expected, 1e-6f) << c.what;
    }
}

TEST(TypedTextTest, ConversionsGiveTheNormalizedValueAtTheirEdges)
{
    expectCases();
}

TEST(TypedTextTest, KnobTenIsExactlyOne)
{
    float value = 0.0f;
    knobTextToValue("10", value, nullptr);
    // EXPECT_EQ rather than EXPECT_NEAR: 10 must map to exactly 1.0, with no rounding left over.
    EXPECT_EQ(value, 1.0f);
}

// A locale whose decimal separator is ',' changes nothing: "9.99" is still 9.99.
TEST(TypedTextTest, NumbersAreReadInTheCLocale)
{
#ifdef KELTOR_TEST_LOCALE_PATH
    // The current locale name is copied, since a later setlocale call may overwrite the string it
    // returned.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // LOCPATH points the C library at the locale built for the tests, so de_DE.UTF-8 loads without
    // a system installation.
    setenv("LOCPATH", KELTOR_TEST_LOCALE_PATH, 1);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // Every row must give the same result under the comma-decimal locale as it does under the C
    // locale.
    expectCases();
    float value = kUnchanged;
    knobTextToValue("9,5", value, nullptr);
    EXPECT_NEAR(value, 0.9f, 1e-6f); // the number ends at the comma
    // Restores the saved locale so that later tests run under it.
    std::setlocale(LC_ALL, previous.c_str());
#else
    GTEST_SKIP() << "no comma-decimal locale was built";
#endif
}

} // namespace
} // namespace keltor::test
