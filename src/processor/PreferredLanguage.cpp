/*
 * Decides from the system's first preferred language whether the Language setting defaults to
 * Japanese or English.
 */
#include "processor/PreferredLanguage.h"

#include "params/UserTextLanguage.h"

namespace keltor {

bool isJapaneseLanguage(std::string_view entry) noexcept
{
    // Cuts at the first '.' or '@', or keeps the whole entry if there is none: "ja_JP.UTF-8" gives
    // "ja_JP", and an empty entry gives no match.
    const std::string_view tag = entry.substr(0, entry.find_first_of(".@"));
    return tag == "ja" || tag == "ja-JP" || tag == "ja_JP";
}

double defaultLanguageSetting()
{
    return isJapaneseLanguage(firstPreferredLanguage()) ? kJapanese : kEnglish;
}

} // namespace keltor
