// The module's set of live controllers and the controller's links with the processor.
#include "controller/ControllerRegistry.h"
#include "controller/KeltorController.h"
#include "controller/ProcessorFlags.h"

#include <gtest/gtest.h>

namespace keltor::test {
namespace {

using namespace Steinberg;

IPtr<Vst::Controller> makeController()
{
    return owned(static_cast<Vst::Controller*>(
        static_cast<Vst::IEditController*>(Vst::KeltorController::createInstance(nullptr))));
}

TEST(ControllerRegistryTest, ControllersAreFoundExactlyWhileTheyLive)
{
    IPtr<Vst::Controller> first = makeController();
    IPtr<Vst::Controller> second = makeController();
    const int64_t firstIdentity = ControllerRegistry::identityOf(first.get());
    const int64_t secondIdentity = ControllerRegistry::identityOf(second.get());

    EXPECT_EQ(ControllerRegistry::find(firstIdentity), first.get());
    EXPECT_EQ(ControllerRegistry::find(secondIdentity), second.get());
    EXPECT_TRUE(ControllerRegistry::contains(first.get()));

    first = nullptr;
    EXPECT_EQ(ControllerRegistry::find(firstIdentity), nullptr);
    EXPECT_EQ(ControllerRegistry::find(secondIdentity), second.get());

    second = nullptr;
    EXPECT_EQ(ControllerRegistry::find(secondIdentity), nullptr);
}

TEST(ControllerRegistryTest, IdentitiesOfNoControllerAreNotFound)
{
    IPtr<Vst::Controller> controller = makeController();
    const int64_t identity = ControllerRegistry::identityOf(controller.get());
    EXPECT_EQ(ControllerRegistry::find(0), nullptr);
    EXPECT_EQ(ControllerRegistry::find(identity + 8), nullptr);
    EXPECT_EQ(ControllerRegistry::find(-1), nullptr);
    int unrelated = 0;
    EXPECT_EQ(ControllerRegistry::find(static_cast<int64_t>(reinterpret_cast<std::uintptr_t>(&unrelated))), nullptr);
    EXPECT_FALSE(ControllerRegistry::contains(nullptr));
}

TEST(ProcessorLinkTest, FlagWordsAreTakenOnceAndDroppedByTheirOwner)
{
    IPtr<Vst::Controller> controller = makeController();
    EXPECT_EQ(controller->getBusFlags(), nullptr);
    EXPECT_EQ(controller->getStatusFlags(), nullptr);
    EXPECT_EQ(controller->getEditor(), nullptr);

    const FlagWord bus = BusFlagStereoInput;
    const FlagWord status = StatusFlagSampleRateSupported;
    controller->linkProcessorFlags(&bus, &status);
    EXPECT_EQ(controller->getBusFlags(), &bus);
    EXPECT_EQ(controller->getStatusFlags(), &status);

    // A second processor does not take over the link.
    const FlagWord otherBus = 0;
    const FlagWord otherStatus = 0;
    controller->linkProcessorFlags(&otherBus, &otherStatus);
    EXPECT_EQ(controller->getBusFlags(), &bus);
    controller->unlinkProcessorFlags(&otherBus, &otherStatus);
    EXPECT_EQ(controller->getBusFlags(), &bus);
    EXPECT_EQ(controller->getStatusFlags(), &status);

    controller->unlinkProcessorFlags(&bus, &status);
    EXPECT_EQ(controller->getBusFlags(), nullptr);
    EXPECT_EQ(controller->getStatusFlags(), nullptr);
}

TEST(ProcessorLinkTest, TerminateDropsTheFlagWords)
{
    IPtr<Vst::Controller> controller = makeController();
    ASSERT_EQ(controller->initialize(nullptr), kResultOk);
    const FlagWord bus = 0;
    const FlagWord status = 0;
    controller->linkProcessorFlags(&bus, &status);
    controller->terminate();
    EXPECT_EQ(controller->getBusFlags(), nullptr);
    EXPECT_EQ(controller->getStatusFlags(), nullptr);
}

} // namespace
} // namespace keltor::test
