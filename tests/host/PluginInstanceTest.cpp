// Setting up and tearing down instances of the built bundle as a DAW does.
#include "LoadedBundle.h"

#include "host/PluginInstance.h"
#include "host/Text.h"

#include "pluginterfaces/base/smartpointer.h"

namespace keltor::host {
namespace {

using namespace Steinberg;

using PluginInstanceTest = LoadedBundleTest;

TEST_F(PluginInstanceTest, SetsUpProcessorAndSeparateControllerConnectedTogether)
{
    std::string error;
    auto instance = PluginInstance::create(*module, error);
    ASSERT_TRUE(instance) << error;
    EXPECT_NE(instance->component(), nullptr);
    EXPECT_NE(instance->processor(), nullptr);
    ASSERT_NE(instance->controller(), nullptr);
    EXPECT_FALSE(instance->isSingleComponent());
    EXPECT_TRUE(FUnknownPtr<Vst::IConnectionPoint>(instance->component()));
    EXPECT_TRUE(FUnknownPtr<Vst::IConnectionPoint>(instance->controller()));

    // The controller is of the class the processor names.
    TUID named {};
    ASSERT_EQ(instance->component()->getControllerClassId(named), kResultOk);
    PClassInfo controllerInfo {};
    ASSERT_EQ(module->factory()->getClassInfo(1, &controllerInfo), kResultOk);
    EXPECT_EQ(classIdToHex(named), classIdToHex(controllerInfo.cid));
}

TEST_F(PluginInstanceTest, RepeatedAndOverlappingLifecyclesWork)
{
    std::string error;
    for (int round = 0; round < 3; ++round) {
        auto first = PluginInstance::create(*module, error);
        auto second = PluginInstance::create(*module, error);
        ASSERT_TRUE(first && second) << error;
        EXPECT_NE(first->component(), second->component());
        EXPECT_NE(first->controller(), second->controller());
        first.reset();
        // The survivor still answers after the other one was torn down.
        EXPECT_GE(second->controller()->getParameterCount(), 0);
    }
    // Every instance released its hold on the factory: only the module's reference is left.
    IPluginFactory* factory = module->factory();
    factory->addRef();
    EXPECT_EQ(factory->release(), 1u);
}

TEST(PluginInstance, ReportsAComponentThatCannotBeCreated)
{
    std::string error;
    auto module = BundleModule::load(KELTOR_FAKE_BUNDLES "/NoComponent.vst3", error);
    ASSERT_TRUE(module) << error;
    auto instance = PluginInstance::create(*module, error);
    EXPECT_FALSE(instance);
    EXPECT_EQ(error, "creating the component failed (kNoInterface)");
}

} // namespace
} // namespace keltor::host
