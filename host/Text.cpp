/*
 * Converts between the UTF-16 strings of the VST 3 interfaces and UTF-8, putting U+FFFD in place
 * of each malformed unit or sequence instead of failing. It also turns fixed-size char8 fields,
 * class IDs and result codes into printable strings. Decoding rejects unpaired surrogates,
 * truncated or overlong UTF-8, and values above U+10FFFF.
 */
#include "host/Text.h"

#include <cstdint>

namespace keltor::host {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Expects a valid code point. For example, U+00E9 gives the bytes C3 A9, and U+20AC gives E2 82
// AC.
void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Code points above U+FFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, which gives
// D83D then DE00.
void appendUtf16(std::u16string& out, char32_t code)
{
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
    } else {
        code -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (code >> 10));
        out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
}

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

} // namespace

std::string toUtf8(const Steinberg::char16* text, std::size_t maxLength)
{
    std::string out;
    if (!text)
        return out;
    // Stops at the first zero or after maxLength units, so a fixed-size buffer with no terminator
    // is read only up to its size.
    std::size_t length = 0;
    while (length < maxLength && text[length] != 0)
        ++length;
    for (std::size_t i = 0; i < length; ++i) {
        const char32_t unit = static_cast<char16_t>(text[i]);
        // A high surrogate followed by a low one combines back into one code point: D83D DE00
        // gives U+1F600.
        if (isHighSurrogate(unit) && i + 1 < length && isLowSurrogate(static_cast<char16_t>(text[i + 1]))) {
            const char32_t low = static_cast<char16_t>(text[++i]);
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::string toUtf8(const std::u16string& text)
{
    // The string size is passed as the limit, so an embedded zero still ends the conversion there.
    return toUtf8(reinterpret_cast<const Steinberg::char16*>(text.c_str()), text.size());
}

std::u16string toUtf16(const std::string& text)
{
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        int extra = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            // A continuation byte, or a lead byte above F7, cannot start a sequence and is
            // replaced on its own.
            appendUtf16(out, kReplacement);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text is invalid.
        bool valid = i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<uint8_t>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms, values past U+10FFFF and encoded surrogates. For example, C0 80
        // decodes to 0, which is below the 0x80 minimum for two bytes. Only the lead byte is
        // skipped, so each following byte is examined again on its own: C0 80 yields two U+FFFD.
        if (!valid || code < kSmallest[extra] || code > 0x10FFFF || isHighSurrogate(code) || isLowSurrogate(code)) {
            appendUtf16(out, kReplacement);
            ++i;
            continue;
        }
        appendUtf16(out, code);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string fieldText(const Steinberg::char8* field, std::size_t size)
{
    std::size_t length = 0;
    while (length < size && field[length] != 0)
        ++length;
    // When no terminator falls within `size`, the whole field is used.
    return std::string(field, length);
}

std::string classIdToHex(const Steinberg::TUID cid)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Writes the sixteen bytes as two uppercase hex digits each, with no separators, giving 32
    // characters.
    for (int i = 0; i < 16; ++i) {
        const auto byte = static_cast<uint8_t>(cid[i]);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
    return out;
}

std::string resultName(Steinberg::tresult result)
{
    using namespace Steinberg;
    switch (result) {
    case kResultOk: return "kResultOk";
    case kResultFalse: return "kResultFalse";
    case kNoInterface: return "kNoInterface";
    case kInvalidArgument: return "kInvalidArgument";
    case kNotImplemented: return "kNotImplemented";
    case kInternalError: return "kInternalError";
    case kNotInitialized: return "kNotInitialized";
    case kOutOfMemory: return "kOutOfMemory";
    // Codes not listed above are shown by their number.
    default: return "result " + std::to_string(result);
    }
}

} // namespace keltor::host
