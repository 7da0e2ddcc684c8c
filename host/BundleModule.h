// A loaded .vst3 bundle, the way a Linux DAW loads one: dlopen of
// <bundle>/Contents/x86_64-linux/<name>.so, ModuleEntry(handle), then
// GetPluginFactory; on destruction the factory is released, ModuleExit runs
// and the library is closed.
#pragma once

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"

#include <memory>
#include <string>

namespace keltor::host {

class BundleModule {
public:
    // Null, with a readable reason in `error`, when any step fails.
    static std::unique_ptr<BundleModule> load(const std::string& bundlePath, std::string& error);

    // Where the binary of a bundle lives (no check that it exists).
    static std::string binaryPathOf(const std::string& bundlePath);

    ~BundleModule();
    BundleModule(const BundleModule&) = delete;
    BundleModule& operator=(const BundleModule&) = delete;

    // The factory, obtained on first use; the module holds that one reference
    // until it is destroyed. Null if the module returns none.
    Steinberg::IPluginFactory* factory();
    // The same factory through its newer interfaces; null if not supported.
    Steinberg::IPtr<Steinberg::IPluginFactory2> factory2();
    Steinberg::IPtr<Steinberg::IPluginFactory3> factory3();

    // Calls the module's GetPluginFactory once more; the caller owns the
    // reference it returns.
    Steinberg::IPluginFactory* getPluginFactory();

    const std::string& bundlePath() const { return bundle; }
    const std::string& binaryPath() const { return binary; }

private:
    using GetFactoryFunction = Steinberg::IPluginFactory* (*)();
    using EntryFunction = bool (*)(void*);
    using ExitFunction = bool (*)();

    BundleModule() = default;

    std::string bundle;
    std::string binary;
    void* library = nullptr;
    bool entered = false;
    GetFactoryFunction getFactory = nullptr;
    ExitFunction moduleExit = nullptr;
    Steinberg::IPtr<Steinberg::IPluginFactory> heldFactory;
};

} // namespace keltor::host
