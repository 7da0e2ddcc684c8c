// Linux: the preferred language comes from the environment, in the order the
// C library's message lookup uses: the first entry of LANGUAGE (a colon-separated
// list), else LC_ALL, LC_MESSAGES, LANG. Unset and empty variables are skipped.
#include "processor/PreferredLanguage.h"

#include <array>
#include <cstdlib>

namespace keltor {

std::string firstPreferredLanguage()
{
    if (const char* languages = std::getenv("LANGUAGE")) {
        const std::string_view list(languages);
        const std::string_view first = list.substr(0, list.find(':'));
        if (!first.empty()) {
            return std::string(first);
        }
    }
    constexpr std::array<const char*, 3> localeVariables = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : localeVariables) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return value;
        }
    }
    return {};
}

} // namespace keltor
