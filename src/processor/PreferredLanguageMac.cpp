// macOS: the first entry of the user's list of preferred languages
// (System Settings > Language & Region), as a tag such as "ja-JP" or "en-US".
#if defined(__APPLE__)
#include "processor/PreferredLanguage.h"

#include <CoreFoundation/CoreFoundation.h>

#include <array>

namespace keltor {

std::string firstPreferredLanguage()
{
    std::string result;
    CFArrayRef languages = CFLocaleCopyPreferredLanguages();
    if (!languages) {
        return result;
    }
    if (CFArrayGetCount(languages) > 0) {
        const auto first = static_cast<CFStringRef>(CFArrayGetValueAtIndex(languages, 0));
        std::array<char, 64> buffer {};
        if (first && CFStringGetCString(first, buffer.data(), buffer.size(), kCFStringEncodingUTF8)) {
            result = buffer.data();
        }
    }
    CFRelease(languages);
    return result;
}

} // namespace keltor
#endif
