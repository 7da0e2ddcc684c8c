/*
 * Loads a bundle's shared library in stages: folder check, binary path, dlopen, symbol lookup,
 * ModuleEntry and the GetPluginFactory lookup. Each completed stage is recorded in a member
 * (library, entered, moduleExit), so the destructor undoes only what succeeded. On any failure
 * load returns null, and the partly built module is destroyed by its unique_ptr through that same
 * teardown. The factory is fetched lazily and cached in heldFactory, and the newer factory
 * interfaces are queried from that cached object.
 */
#include "host/BundleModule.h"

#include <dlfcn.h>

#include <filesystem>

namespace keltor::host {

using namespace Steinberg;

namespace {

constexpr const char* kArchitectureFolder = "x86_64-linux";

std::string dlErrorText()
{
    // dlerror can return null, and building a std::string from null is undefined, hence the
    // fallback text.
    const char* text = dlerror();
    return text ? text : "unknown error";
}

template <typename Function>
Function findSymbol(void* library, const char* name)
{
    // A missing symbol gives a null pointer, which every caller checks before calling.
    return reinterpret_cast<Function>(dlsym(library, name));
}

} // namespace

std::string BundleModule::binaryPathOf(const std::string& bundlePath)
{
    std::filesystem::path bundle(bundlePath);
    // For "/x/plug.vst3/" the filename is empty, so the stem would be empty too; the parent path
    // "/x/plug.vst3" yields "/x/plug.vst3/Contents/x86_64-linux/plug.so".
    if (!bundle.has_filename())
        bundle = bundle.parent_path(); // trailing separator
    return (bundle / "Contents" / kArchitectureFolder / bundle.stem()).string() + ".so";
}

std::unique_ptr<BundleModule> BundleModule::load(const std::string& bundlePath, std::string& error)
{
    std::error_code status;
    // The error_code overload turns filesystem errors into a false result instead of an exception.
    if (!std::filesystem::is_directory(bundlePath, status)) {
        error = "not a bundle folder: " + bundlePath;
        return nullptr;
    }
    std::unique_ptr<BundleModule> module(new BundleModule);
    module->bundle = bundlePath;
    module->binary = binaryPathOf(bundlePath);
    if (!std::filesystem::is_regular_file(module->binary, status)) {
        error = "bundle has no Linux binary: " + module->binary + " not found";
        return nullptr;
    }

    // RTLD_LOCAL keeps the library's symbols out of the global namespace; RTLD_LAZY resolves
    // functions on first call.
    module->library = dlopen(module->binary.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module->library) {
        error = "cannot load " + module->binary + ": " + dlErrorText();
        return nullptr;
    }

    auto moduleEntry = findSymbol<EntryFunction>(module->library, "ModuleEntry");
    module->moduleExit = findSymbol<ExitFunction>(module->library, "ModuleExit");
    // Both are required before ModuleEntry runs, because once it succeeds the destructor must be
    // able to call ModuleExit.
    if (!moduleEntry || !module->moduleExit) {
        error = module->binary + " does not export ModuleEntry and ModuleExit";
        return nullptr;
    }
    if (!moduleEntry(module->library)) {
        error = "ModuleEntry of " + module->binary + " failed";
        return nullptr;
    }
    // Set only after ModuleEntry returns true, so a failed entry is never paired with ModuleExit;
    // the library is still closed.
    module->entered = true;

    module->getFactory = findSymbol<GetFactoryFunction>(module->library, "GetPluginFactory");
    if (!module->getFactory) {
        error = module->binary + " does not export GetPluginFactory";
        return nullptr;
    }
    return module;
}

BundleModule::~BundleModule()
{
    // The factory is released before ModuleExit and dlclose, while its code is still loaded.
    heldFactory.reset();
    if (entered)
        moduleExit();
    if (library)
        dlclose(library);
}

IPluginFactory* BundleModule::factory()
{
    // Passing false adopts the reference GetPluginFactory returned without adding one. A null
    // result leaves heldFactory empty, so the next call asks the module again.
    if (!heldFactory)
        heldFactory = IPtr<IPluginFactory>(getPluginFactory(), false);
    return heldFactory.get();
}

IPtr<IPluginFactory2> BundleModule::factory2()
{
    if (!factory())
        return {};
    // The query leaves the result empty when the factory lacks the interface; a non-empty result
    // holds its own reference.
    return FUnknownPtr<IPluginFactory2>(factory());
}

IPtr<IPluginFactory3> BundleModule::factory3()
{
    if (!factory())
        return {};
    return FUnknownPtr<IPluginFactory3>(factory());
}

IPluginFactory* BundleModule::getPluginFactory()
{
    return getFactory();
}

} // namespace keltor::host
