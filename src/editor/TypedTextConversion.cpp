/*
 * Turns typed text into a normalized value: readLeadingNumber takes the number at the text's
 * start, and convertText passes it through one of the scale functions, which map the plain range
 * onto 0..1 and clamp at both ends. When no number is read, convertText returns false and leaves
 * value as it was.
 */
#include "editor/TypedTextConversion.h"

#include "params/ParameterIds.h"
#include "params/ParameterTable.h"

#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstring>

namespace keltor {

namespace {

// Single-precision maths throughout, as the edits hold single-precision values.
float knobValue(float v)
{
    // "7.5" gives 0.75 and 12 gives 1; zero, negatives and NaN fail the middle test and give 0.
    if (v >= 10.0f)
        return 1.0f;
    if (v > 0.0f && v < 10.0f)
        return v * 0.1f;
    return 0.0f;
}

float gainValue(float v)
{
    if (v >= 25.0f)
        return 1.0f;
    // The centre 0 dB maps to 0.5: -10 gives -10 * 0.02 + 0.5 = 0.3.
    if (v > -25.0f && v < 25.0f)
        return v * 0.02f + 0.5f;
    return 0.0f;
}

float boostValue(float v)
{
    if (v >= 20.0f)
        return 1.0f;
    if (v > 0.0f && v < 20.0f)
        return v * 0.05f;
    return 0.0f;
}

float rangeValue(int32_t row, float v)
{
    // The row passed is a parameter id, used as the table index.
    const ParameterSpec& spec = ParameterTable[static_cast<std::size_t>(row)];
    const auto maximum = static_cast<float>(spec.maxValue);
    const auto minimum = static_cast<float>(spec.minValue);
    if (v >= maximum)
        return 1.0f;
    if (v > minimum && v < maximum) {
        const float inverse = 1.0f / (maximum - minimum);
        // Gate Threshold -100 in -130..-80 gives (-100 + 130) / 50 = 0.6; the plain division is
        // taken only when the reciprocal is zero.
        return inverse != 0.0f ? (v - minimum) * inverse : (v - minimum) / (maximum - minimum);
    }
    return 0.0f;
}

template <typename Convert>
bool convertText(const char* text, float& value, Convert convert)
{
    float number = 0.0f;
    if (!readLeadingNumber(text, number))
        return false;
    value = convert(number);
    return true;
}

} // namespace

bool readLeadingNumber(const char* text, float& number)
{
    if (text == nullptr)
        return false;
    const char* first = text;
    // The cast to unsigned char keeps isspace defined for bytes above 127.
    while (*first != '\0' && std::isspace(static_cast<unsigned char>(*first)) != 0)
        ++first;
    // from_chars takes no plus sign; a minus sign it reads itself.
    if (*first == '+' && first[1] != '-' && first[1] != '+')
        ++first;
    // from_chars reads only the number at the start, so "7.5 dB" gives 7.5 and the rest is
    // ignored.
    const char* last = first + std::strlen(first);
    const std::from_chars_result result = std::from_chars(first, last, number, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond single precision: the sign decides, as with strtof's infinities or zeros.
        double wide = 0.0;
        const std::from_chars_result again = std::from_chars(first, last, wide, std::chars_format::general);
        if (again.ec != std::errc())
            return false;
        number = static_cast<float>(wide);
        return true;
    }
    // A text without a leading number, such as "dB", fails here.
    return result.ec == std::errc();
}

bool knobTextToValue(const char* text, float& value, VSTGUI::CTextEdit*)
{
    return convertText(text, value, knobValue);
}

bool gainTextToValue(const char* text, float& value, VSTGUI::CTextEdit*)
{
    return convertText(text, value, gainValue);
}

bool boostTextToValue(const char* text, float& value, VSTGUI::CTextEdit*)
{
    return convertText(text, value, boostValue);
}

bool gateThresholdTextToValue(const char* text, float& value, VSTGUI::CTextEdit*)
{
    return convertText(text, value, [](float v) { return rangeValue(GateThreshold, v); });
}

bool pTubeBiasTextToValue(const char* text, float& value, VSTGUI::CTextEdit*)
{
    return convertText(text, value, [](float v) { return rangeValue(PTubeBias, v); });
}

} // namespace keltor
