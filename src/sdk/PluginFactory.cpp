/*
 * Implements the three factory interface levels over a vector of class records filled by
 * registerClass. Each record holds the 8-bit PClassInfo2, a UTF-16 copy made at registration, and
 * the creation function with its context. The getClassInfo variants read the record at an index.
 * createInstance scans for the first record with the requested class ID, creates it and hands back
 * the requested interface. gPluginFactory is only ever cleared here, by the destructor of the
 * factory it names.
 */
#include "sdk/PluginFactory.h"

#include <cstring>

namespace Steinberg {

CPluginFactory* gPluginFactory = nullptr;

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : factoryInfo(info)
{
    FUNKNOWN_CTOR
}

CPluginFactory::~CPluginFactory()
{
    // Clears the global only when it names this factory, so destroying another factory leaves the
    // current one in place.
    if (gPluginFactory == this)
        gPluginFactory = nullptr;
    FUNKNOWN_DTOR
}

IMPLEMENT_REFCOUNT(CPluginFactory)

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iid, void** obj)
{
    // FUnknown::iid resolves through the IPluginFactory base, so a query for the root interface
    // yields the same pointer as one for IPluginFactory.
    QUERY_INTERFACE(iid, obj, IPluginFactory::iid, IPluginFactory)
    QUERY_INTERFACE(iid, obj, IPluginFactory2::iid, IPluginFactory2)
    QUERY_INTERFACE(iid, obj, IPluginFactory3::iid, IPluginFactory3)
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IPluginFactory)
    *obj = nullptr;
    return kNoInterface;
}

// Copies the record, so the caller's info need not outlive the call. Duplicate class IDs are
// accepted, but createInstance and isClassRegistered only ever find the first.
bool CPluginFactory::registerClass(const PClassInfo2* info, CreateInstanceFunc createFunc, void* context)
{
    if (!info || !createFunc)
        return false;
    ClassEntry entry {};
    entry.info8 = *info;
    entry.info16.fromAscii(*info);
    entry.createFunc = createFunc;
    entry.context = context;
    classes.push_back(entry);
    return true;
}

bool CPluginFactory::isClassRegistered(const FUID& cid) const
{
    for (const ClassEntry& entry : classes) {
        if (FUnknownPrivate::iidEqual(entry.info8.cid, cid.toTUID()))
            return true;
    }
    return false;
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (!info)
        return kInvalidArgument;
    std::memcpy(info, &factoryInfo, sizeof(PFactoryInfo));
    return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses()
{
    return static_cast<int32>(classes.size());
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    // Valid indices run from 0 to countClasses()-1. With 3 classes, both 3 and -1 give
    // kInvalidArgument.
    if (!info || index < 0 || index >= countClasses())
        return kInvalidArgument;
    // PClassInfo keeps only the ID, cardinality, category and name. The flags, subcategories,
    // vendor and versions of the stored record are left out of this answer.
    const PClassInfo2& source = classes[static_cast<size_t>(index)].info8;
    *info = PClassInfo(source.cid, source.cardinality, source.category, source.name);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    if (!info || index < 0 || index >= countClasses())
        return kInvalidArgument;
    *info = classes[static_cast<size_t>(index)].info8;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    if (!info || index < 0 || index >= countClasses())
        return kInvalidArgument;
    *info = classes[static_cast<size_t>(index)].info16;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    // Clears *obj before checking the IDs, so the caller sees null on every failure after this
    // point.
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid)
        return kInvalidArgument;
    for (const ClassEntry& entry : classes) {
        if (!FUnknownPrivate::iidEqual(entry.info8.cid, cid))
            continue;
        // A creation function that returns null is reported as kOutOfMemory.
        FUnknown* instance = entry.createFunc(entry.context);
        if (!instance)
            return kOutOfMemory;
        // The query adds the caller's reference; drop the one of creation.
        const tresult result = instance->queryInterface(iid, obj);
        // Dropped after the query. On success, the reference the query added is the one the caller
        // now owns.
        instance->release();
        if (result != kResultOk)
            *obj = nullptr;
        // Any failing query result is reported as kNoInterface, whatever code the instance
        // returned.
        return result == kResultOk ? kResultOk : kNoInterface;
    }
    // Reached when no record has the class ID, including when no class is registered.
    return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown* context)
{
    // The host context is ignored.
    return kNotImplemented;
}

PClassInfo2 makeClassInfo2(const FUID& cid, int32 cardinality, const char8* category, const char8* name,
                           int32 classFlags, const char8* subCategories, const char8* vendor,
                           const char8* version, const char8* sdkVersion)
{
    // Null texts become empty strings before PClassInfo2 copies them.
    return PClassInfo2(cid.toTUID(), cardinality, category ? category : "", name ? name : "", classFlags,
                       subCategories ? subCategories : "", vendor ? vendor : "", version ? version : "",
                       sdkVersion ? sdkVersion : "");
}

} // namespace Steinberg
