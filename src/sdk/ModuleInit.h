// Functions the module runs at the host's first entry and last exit
// (ModuleEntry/ModuleExit on Linux, bundleEntry/bundleExit on macOS),
// and where the loaded module lives on disk.
#pragma once

#include <cstdint>
#include <string>

#define KELTOR_EXPORT __attribute__((visibility("default")))

namespace keltor::sdk {

using ModuleFunction = void (*)();

// Static registration: `static ModuleInitializer init(&startToolkit);`
struct ModuleInitializer {
    explicit ModuleInitializer(ModuleFunction function, uint32_t order = 50);
};
struct ModuleTerminator {
    explicit ModuleTerminator(ModuleFunction function, uint32_t order = 50);
};

// Counted entry and exit shared by the platform entry points. The first entry
// runs the initializers in ascending order, the last exit the terminators.
bool enterModule(void* handle);
bool exitModule();
int moduleEntryCount();

// The handle the host passed at entry (null outside an entry).
void* moduleHandle();
// Folder of the bundle (the .vst3 folder) holding this module; empty if unknown.
std::string bundlePath();
// The bundle's Contents/Resources folder; empty if unknown.
std::string bundleResourcesPath();

} // namespace keltor::sdk
