/*
 * Converts between the table's ASCII texts and the SDK's UTF-16 strings. Numbers are printed and
 * parsed with std::to_chars and std::from_chars, which ignore the locale. Widening maps each byte
 * to one unit in a zero-filled 128-unit buffer. Parsing narrows the typed text first and refuses
 * any unit above 0x7F.
 */
#include "controller/ParameterText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace keltor {

namespace {

// Typed texts reaching 127 units are refused: at i = 127 the loop returns nothing.
constexpr std::size_t kMaxTypedLength = 127;

bool isBlank(char c) noexcept
{
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text) noexcept
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The typed text as ASCII; nothing when it holds any other character.
std::optional<std::string> narrowAscii(const Steinberg::Vst::TChar* text)
{
    std::string narrow;
    for (std::size_t i = 0; text[i] != 0; ++i) {
        if (i >= kMaxTypedLength || text[i] > 0x7F)
            return std::nullopt;
        narrow.push_back(static_cast<char>(text[i]));
    }
    return narrow;
}

} // namespace

void copyAsciiToString128(std::string_view text, Steinberg::Vst::TChar* out) noexcept
{
    // The zero fill guarantees a terminator, since at most 127 units are copied.
    std::fill_n(out, kString128Length, Steinberg::Vst::TChar{0});
    const std::size_t length = std::min<std::size_t>(text.size(), kString128Length - 1);
    for (std::size_t i = 0; i < length; ++i)
        out[i] = static_cast<Steinberg::Vst::TChar>(static_cast<unsigned char>(text[i]));
}

WideText widenAscii(std::string_view text) noexcept
{
    WideText wide;
    copyAsciiToString128(text, wide.text);
    return wide;
}

std::string formatFixed(double value, int precision)
{
    std::array<char, 64> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, precision);
    // A conversion error gives an empty text.
    if (error != std::errc{})
        return {};
    return std::string(buffer.data(), end);
}

std::optional<double> parseNumber(const Steinberg::Vst::TChar* text, std::string_view units)
{
    if (text == nullptr)
        return std::nullopt;
    const std::optional<std::string> narrow = narrowAscii(text);
    if (!narrow)
        return std::nullopt;

    std::string_view rest = trimBlanks(*narrow);
    // from_chars takes no leading '+'.
    if (rest.size() > 1 && rest.front() == '+' && rest[1] != '-')
        rest.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // Refuses text with no number at the start, as well as infinite results.
    if (error != std::errc{} || end == rest.data() || !std::isfinite(value))
        return std::nullopt;

    const std::string_view tail = trimBlanks(rest.substr(static_cast<std::size_t>(end - rest.data())));
    // Trailing text must equal the units exactly. With units "dB", "-3 dB" gives -3 and "-3 dBx"
    // is refused. With empty units, any tail is refused.
    if (!tail.empty() && (units.empty() || tail != units))
        return std::nullopt;
    return value;
}

} // namespace keltor
