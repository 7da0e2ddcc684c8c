// Text conversions for what the controller hands to the host: ASCII texts
// widened into the SDK's 128-unit strings, and numbers printed and parsed in
// the C locale whatever locale the host process runs in.
#pragma once

#include "pluginterfaces/vst/vsttypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace keltor {

inline constexpr int kString128Length = 128;

// Widens each byte of `text` to one UTF-16 unit into a zero-filled String128;
// a text of 128 bytes or more is cut to 127 units.
void copyAsciiToString128(std::string_view text, Steinberg::Vst::TChar* out) noexcept;

// The same, as a value that can be handed on where the SDK takes a string.
struct WideText {
    Steinberg::Vst::String128 text{};

    const Steinberg::Vst::TChar* data() const noexcept { return text; }
};
WideText widenAscii(std::string_view text) noexcept;

// `value` with `precision` decimals, '.' as decimal separator ("-34.50").
std::string formatFixed(double value, int precision);

// The number a user typed: optional blanks, a decimal number ('.' separator,
// optional sign and exponent), optional blanks, optionally `units` and blanks.
// Nothing when the text is no such number or the number is not finite.
std::optional<double> parseNumber(const Steinberg::Vst::TChar* text, std::string_view units);

} // namespace keltor
