// Entry points a Linux host calls after dlopen and before dlclose.
#include "sdk/ModuleInit.h"

extern "C" {

KELTOR_EXPORT bool ModuleEntry(void* sharedLibraryHandle)
{
    return keltor::sdk::enterModule(sharedLibraryHandle);
}

KELTOR_EXPORT bool ModuleExit()
{
    return keltor::sdk::exitModule();
}

} // extern "C"
