// The plug-in factory the host obtains from GetPluginFactory: what this copy of
// the SDK lacks of Steinberg::CPluginFactory, with helpers to fill class records.
#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ipluginbase.h"

#include <vector>

namespace Steinberg {

using CreateInstanceFunc = FUnknown* (*)(void* context);

class CPluginFactory : public IPluginFactory3 {
public:
    explicit CPluginFactory(const PFactoryInfo& info);
    virtual ~CPluginFactory();

    // Registers a class; the unicode record is derived from the 8-bit one.
    bool registerClass(const PClassInfo2* info, CreateInstanceFunc createFunc, void* context = nullptr);
    bool isClassRegistered(const FUID& cid) const;

    DECLARE_FUNKNOWN_METHODS

    // IPluginFactory
    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) SMTG_OVERRIDE;
    int32 PLUGIN_API countClasses() SMTG_OVERRIDE;
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) SMTG_OVERRIDE;
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) SMTG_OVERRIDE;
    // IPluginFactory2
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) SMTG_OVERRIDE;
    // IPluginFactory3
    tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) SMTG_OVERRIDE;
    tresult PLUGIN_API setHostContext(FUnknown* context) SMTG_OVERRIDE;

private:
    struct ClassEntry {
        PClassInfo2 info8;
        PClassInfoW info16;
        CreateInstanceFunc createFunc;
        void* context;
    };

    PFactoryInfo factoryInfo;
    std::vector<ClassEntry> classes;
};

// The module's current factory, null while none exists; cleared by the
// factory's destructor when it destroys the object it names.
extern CPluginFactory* gPluginFactory;

// Builds a class record; null texts become empty strings.
PClassInfo2 makeClassInfo2(const FUID& cid, int32 cardinality, const char8* category, const char8* name,
                           int32 classFlags, const char8* subCategories, const char8* vendor,
                           const char8* version, const char8* sdkVersion);

} // namespace Steinberg
