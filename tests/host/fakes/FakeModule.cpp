// Stand-in bundle binaries that fail at one loading step each, chosen by a
// compile definition:
//   KELTOR_FAKE_EntryFails   ModuleEntry reports failure
//   KELTOR_FAKE_NoFactory    GetPluginFactory is not exported
//   KELTOR_FAKE_NoComponent  the factory lists one "Audio Module Class" class
//                            that cannot be created
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"

// extern "C" keeps the exported names unmangled, and default visibility keeps them visible to the
// loader even in a build that hides symbols by default.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

// Fails only in the EntryFails build; every other variant passes this step.
FAKE_EXPORT bool ModuleEntry(void*)
{
#if defined(KELTOR_FAKE_EntryFails)
    return false;
#else
    return true;
#endif
}

FAKE_EXPORT bool ModuleExit()
{
    return true;
}

#if defined(KELTOR_FAKE_NoComponent)

namespace {

using namespace Steinberg;

// A factory with one listed class whose creation always fails, so loading gets past the factory
// and stops at creating the component.
class FakeFactory : public IPluginFactory {
public:
    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override
    {
        *info = PFactoryInfo("Fake", "", "", PFactoryInfo::kNoFlags);
        return kResultOk;
    }
    int32 PLUGIN_API countClasses() override { return 1; }
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override
    {
        if (index != 0)
            return kInvalidArgument;
        static const TUID cid = INLINE_UID(1, 2, 3, 4);
        *info = PClassInfo(cid, PClassInfo::kManyInstances, kVstAudioEffectClass, "Fake");
        return kResultOk;
    }
    // Every request fails with kNoInterface, whatever its class or interface ID. This is the code
    // the host names in its error.
    tresult PLUGIN_API createInstance(FIDString, FIDString, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, FUnknown::iid, IPluginFactory)
        QUERY_INTERFACE(iid, obj, IPluginFactory::iid, IPluginFactory)
        *obj = nullptr;
        return kNoInterface;
    }
    // The factory is a static object that is never freed, so both counts stay fixed at 1.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

} // namespace

FAKE_EXPORT Steinberg::IPluginFactory* GetPluginFactory()
{
    static FakeFactory factory;
    return &factory;
}

#elif !defined(KELTOR_FAKE_NoFactory)

// Builds with neither NoComponent nor NoFactory export a factory function that yields nullptr. The
// NoFactory build exports no such function at all.
FAKE_EXPORT Steinberg::IPluginFactory* GetPluginFactory()
{
    return nullptr;
}

#endif
