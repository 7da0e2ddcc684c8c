// The system's preferred language, the one piece of the operating system that
// picks the processor's default Language setting. One implementation per
// platform: the environment on Linux, the user's language list on macOS.
#pragma once

#include <string>
#include <string_view>

namespace keltor {

// The first entry of the system's list of preferred languages; empty when the
// list is empty.
std::string firstPreferredLanguage();

// True for a language entry that means Japanese: "ja", "ja-JP" or "ja_JP",
// optionally followed by an encoding (".UTF-8") or a modifier ("@...").
bool isJapaneseLanguage(std::string_view entry) noexcept;

// The default of Language (id 80): 1 (Japanese) when the first preferred
// language is Japanese, else 0 (English).
double defaultLanguageSetting();

} // namespace keltor
