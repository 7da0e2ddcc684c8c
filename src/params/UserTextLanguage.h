// The language index of user texts from the plain value of Language (id 80).
#pragma once

#include <cstdint>

namespace keltor {

inline constexpr int32_t kEnglish = 0;
inline constexpr int32_t kJapanese = 1;

// 0 English, 1 Japanese: the value truncated to 0 or 1; anything that is not a
// number, or below 1, reads as English.
constexpr int32_t languageIndex(double languageValue) noexcept
{
    return languageValue >= 1.0 ? kJapanese : kEnglish;
}

} // namespace keltor
