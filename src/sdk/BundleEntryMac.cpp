// Entry points a macOS host calls for the bundle; the same counted entry and
// exit as on Linux. Not built on other platforms.
#if defined(__APPLE__)
#include "sdk/ModuleInit.h"

#include <CoreFoundation/CoreFoundation.h>

namespace {
CFBundleRef bundleReference = nullptr;
}

extern "C" {

KELTOR_EXPORT bool bundleEntry(CFBundleRef bundle)
{
    if (!bundle)
        return true;
    if (keltor::sdk::moduleEntryCount() == 0) {
        bundleReference = bundle;
        CFRetain(bundleReference);
    }
    return keltor::sdk::enterModule(bundle);
}

KELTOR_EXPORT bool bundleExit()
{
    const bool result = keltor::sdk::exitModule();
    if (result && keltor::sdk::moduleEntryCount() == 0 && bundleReference) {
        CFRelease(bundleReference);
        bundleReference = nullptr;
    }
    return result;
}

} // extern "C"
#endif
