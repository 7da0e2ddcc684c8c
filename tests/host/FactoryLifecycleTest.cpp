// How the built bundle hands out its factory and instances over a host session.
#include "LoadedBundle.h"

#include "host/HostContext.h"
#include "host/Text.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <dlfcn.h>

#include <vector>

namespace keltor::host {
namespace {

using namespace Steinberg;

// Holds the three PClassInfo fields compared between factories. The defaulted == lets whole
// vectors be compared in one expectation.
struct ClassSummary {
    std::string classId;
    std::string category;
    std::string name;
    bool operator==(const ClassSummary&) const = default;
};

// Walks every index up to countClasses. The getClassInfo result is not checked, so a failed call
// adds a record built from the zeroed info.
std::vector<ClassSummary> classesOf(IPluginFactory& factory)
{
    std::vector<ClassSummary> classes;
    for (int32 i = 0; i < factory.countClasses(); ++i) {
        PClassInfo info {};
        factory.getClassInfo(i, &info);
        classes.push_back({classIdToHex(info.cid), fieldText(info.category, PClassInfo::kCategorySize),
                           fieldText(info.name, PClassInfo::kNameSize)});
    }
    return classes;
}

// The reference count, read without changing it.
uint32 referenceCount(FUnknown& object)
{
    // addRef returns the new count, so one less is the count before the call; release then removes
    // the extra reference. For example, an object held once returns 2 here, which gives 1.
    const uint32 count = object.addRef() - 1;
    object.release();
    return count;
}

// Always creates class index 0, the processor. It returns an empty IPtr if creation fails;
// otherwise owned() takes over the reference that createInstance returned.
IPtr<Vst::IComponent> createComponent(IPluginFactory& factory)
{
    PClassInfo info {};
    factory.getClassInfo(0, &info);
    void* object = nullptr;
    if (factory.createInstance(info.cid, Vst::IComponent::iid, &object) != kResultOk)
        return {};
    return owned(static_cast<Vst::IComponent*>(object));
}

bool isLoaded(const std::string& binaryPath)
{
    // RTLD_NOLOAD only finds a binary that is already loaded; the handle it returns is closed at
    // once so the load count is unchanged.
    void* handle = dlopen(binaryPath.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

using FactoryLifecycleTest = LoadedBundleTest;

TEST_F(FactoryLifecycleTest, RepeatedCallsReturnTheSameFactoryWithOneMoreReferenceEach)
{
    // Unlike factory(), getPluginFactory hands out a new reference on every call, so the count
    // goes 1, 2, 3. Releasing all three references returns 2, 1 and 0.
    IPluginFactory* first = module->getPluginFactory();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(referenceCount(*first), 1u);

    IPluginFactory* second = module->getPluginFactory();
    EXPECT_EQ(second, first);
    EXPECT_EQ(referenceCount(*first), 2u);
    IPluginFactory* third = module->getPluginFactory();
    EXPECT_EQ(third, first);
    EXPECT_EQ(referenceCount(*first), 3u);

    EXPECT_EQ(third->release(), 2u);
    EXPECT_EQ(second->release(), 1u);
    EXPECT_EQ(first->release(), 0u);
}

TEST_F(FactoryLifecycleTest, AfterTheLastReleaseANewFactoryListsTheSameClasses)
{
    IPluginFactory* old = module->getPluginFactory();
    ASSERT_NE(old, nullptr);
    const std::vector<ClassSummary> before = classesOf(*old);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0].category, "Audio Module Class");
    EXPECT_EQ(before[1].category, "Component Controller Class");
    // The count must reach 0 here, which ends the old factory before a new one is requested.
    ASSERT_EQ(old->release(), 0u);

    IPluginFactory* renewed = module->getPluginFactory();
    ASSERT_NE(renewed, nullptr);
    EXPECT_EQ(referenceCount(*renewed), 1u); // a fresh object, whatever its address
    EXPECT_EQ(classesOf(*renewed), before);
    EXPECT_EQ(renewed->release(), 0u);
}

TEST_F(FactoryLifecycleTest, UnloadedModuleLeavesMemoryAndLoadsAgain)
{
    const std::string binary = module->binaryPath();
    // The class list is recorded before unloading so the reloaded binary's list can be compared
    // with it.
    const std::vector<ClassSummary> before = classesOf(*module->factory());
    ASSERT_TRUE(isLoaded(binary));

    // Destroying the module must unload the binary; isLoaded checks this without loading it again.
    module.reset();
    EXPECT_FALSE(isLoaded(binary)) << "dlclose left the bundle's binary loaded";

    module = loadKeltorBundle();
    ASSERT_TRUE(module);
    ASSERT_NE(module->factory(), nullptr);
    EXPECT_EQ(classesOf(*module->factory()), before);
    // An instance is also created and initialized, to show that the reloaded binary works and does
    // not only list its classes.
    auto component = createComponent(*module->factory());
    ASSERT_TRUE(component);
    HostContext host;
    EXPECT_EQ(component->initialize(&host), kResultOk);
    EXPECT_EQ(component->terminate(), kResultOk);
}

TEST_F(FactoryLifecycleTest, UnknownClassOrInterfaceIsRefusedCleanly)
{
    IPluginFactory* factory = module->factory();
    // Built from four arbitrary words, so it matches none of the bundle's class ids.
    const TUID unknown = INLINE_UID(0x01234567, 0x89ABCDEF, 0x01234567, 0x89ABCDEF);
    // object starts out non-null so the test can see that a refused createInstance sets it to
    // nullptr.
    void* object = factory;
    EXPECT_NE(factory->createInstance(unknown, Vst::IComponent::iid, &object), kResultOk);
    EXPECT_EQ(object, nullptr);

    // The controller class is no audio processor.
    PClassInfo controllerInfo {};
    ASSERT_EQ(factory->getClassInfo(1, &controllerInfo), kResultOk);
    object = factory;
    // The controller class refuses IAudioProcessor and clears object, but the next call shows it
    // does give out IEditController.
    EXPECT_NE(factory->createInstance(controllerInfo.cid, Vst::IAudioProcessor::iid, &object), kResultOk);
    EXPECT_EQ(object, nullptr);
    object = nullptr;
    ASSERT_EQ(factory->createInstance(controllerInfo.cid, Vst::IEditController::iid, &object), kResultOk);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<Vst::IEditController*>(object)->release(), 0u); // the caller held the only reference
}

TEST_F(FactoryLifecycleTest, TwoProcessorsAreIndependentObjects)
{
    auto first = createComponent(*module->factory());
    auto second = createComponent(*module->factory());
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // The distinct addresses, each with a count of 1, show that the factory makes a new object on
    // each call and keeps no reference to it.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(referenceCount(*first), 1u);
    EXPECT_EQ(referenceCount(*second), 1u);

    HostContext host;
    ASSERT_EQ(first->initialize(&host), kResultOk);
    ASSERT_EQ(second->initialize(&host), kResultOk);
    EXPECT_EQ(first->terminate(), kResultOk);
    // The first component is terminated and released before the second one is used.
    first.reset();

    // The second one is untouched by the first one's end.
    FUnknownPtr<Vst::IAudioProcessor> processor(second);
    ASSERT_TRUE(processor);
    TUID controllerId {};
    EXPECT_EQ(second->getControllerClassId(controllerId), kResultOk);
    EXPECT_EQ(second->terminate(), kResultOk);
}

} // namespace
} // namespace keltor::host
