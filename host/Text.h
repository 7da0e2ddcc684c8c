// Text the host prints for what plug-ins report: UTF-16 strings (String128
// and friends) as UTF-8, class ids as hex, result codes by name.
#pragma once

#include "pluginterfaces/base/funknown.h"

#include <cstddef>
#include <string>

namespace keltor::host {

// Converts a null-terminated UTF-16 string of at most maxLength code units to
// UTF-8. Unpaired surrogates become U+FFFD.
std::string toUtf8(const Steinberg::char16* text, std::size_t maxLength);
std::string toUtf8(const std::u16string& text);

// Converts UTF-8 to UTF-16; invalid sequences become U+FFFD.
std::u16string toUtf16(const std::string& text);

// Copies a fixed-size 8-bit field that may lack its terminator.
std::string fieldText(const Steinberg::char8* field, std::size_t size);

// The 16 bytes of a class id in memory order as 32 upper-case hex digits.
std::string classIdToHex(const Steinberg::TUID cid);

// The SDK's name of a result code ("kResultOk", "kNoInterface", ...), or its number.
std::string resultName(Steinberg::tresult result);

} // namespace keltor::host
