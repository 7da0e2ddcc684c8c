// The module's set of live controllers and the controller's links with the processor.
#include "controller/ControllerRegistry.h"
#include "controller/KeltorController.h"
#include "controller/ProcessorFlags.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>

namespace keltor::test {
namespace {

using namespace Steinberg;

// Casts through IEditController to reach Controller; owned() adopts the creation reference, so
// releasing the IPtr releases the only reference the test holds.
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
    const int64_t firstSerial = ControllerRegistry::serialOf(first.get());
    const int64_t secondSerial = ControllerRegistry::serialOf(second.get());
    // serialOf gives 0 for null, so a positive serial tells a registered controller apart from
    // none.
    EXPECT_GT(firstSerial, 0);
    EXPECT_NE(firstSerial, secondSerial);

    // A lookup succeeds only with the matching pair of identity and serial; either part alone is
    // not enough.
    EXPECT_EQ(ControllerRegistry::find(firstIdentity, firstSerial), first.get());
    EXPECT_EQ(ControllerRegistry::find(secondIdentity, secondSerial), second.get());
    EXPECT_TRUE(ControllerRegistry::contains(first.get(), firstSerial));
    // The address alone, or with another controller's serial, names nothing.
    EXPECT_EQ(ControllerRegistry::find(firstIdentity, secondSerial), nullptr);
    EXPECT_FALSE(ControllerRegistry::contains(first.get(), secondSerial));

    // Releasing the first controller must remove its entry while leaving the second one findable.
    first = nullptr;
    EXPECT_EQ(ControllerRegistry::find(firstIdentity, firstSerial), nullptr);
    EXPECT_EQ(ControllerRegistry::find(secondIdentity, secondSerial), second.get());

    second = nullptr;
    EXPECT_EQ(ControllerRegistry::find(secondIdentity, secondSerial), nullptr);
}

// Placement new puts both controllers at one address, so their identities are equal and only the
// serial tells them apart; a serial that strictly grows keeps the first controller's stale pair
// from matching the second.
TEST(ControllerRegistryTest, AControllerBuiltWhereAnotherWasGetsANewSerial)
{
    // Both built in the same storage, so they share their address.
    struct alignas(Vst::KeltorController) Storage {
        std::byte bytes[sizeof(Vst::KeltorController)];
    };
    auto storage = std::make_unique<Storage>();
    // Built without reference counting: its lifetime is ended by the explicit destructor call, and
    // the storage is freed by unique_ptr afterwards.
    auto* first = new (storage->bytes) Vst::KeltorController;
    const int64_t identity = ControllerRegistry::identityOf(first);
    const int64_t firstSerial = ControllerRegistry::serialOf(first);
    // Ending the lifetime without freeing the storage keeps the address available for the second
    // construction.
    first->~KeltorController();
    EXPECT_EQ(ControllerRegistry::find(identity, firstSerial), nullptr);

    auto* second = new (storage->bytes) Vst::KeltorController;
    ASSERT_EQ(ControllerRegistry::identityOf(second), identity);
    const int64_t secondSerial = ControllerRegistry::serialOf(second);
    EXPECT_GT(secondSerial, firstSerial);
    EXPECT_EQ(ControllerRegistry::find(identity, firstSerial), nullptr);
    EXPECT_FALSE(ControllerRegistry::contains(second, firstSerial));
    EXPECT_EQ(ControllerRegistry::find(identity, secondSerial), second);
    second->~KeltorController();
}

// find refuses identities that name no live controller: zero, negative, eight bytes past a real
// one, and an unrelated object's address; it also refuses a real identity with serial 0 or a
// negated serial.
TEST(ControllerRegistryTest, IdentitiesOfNoControllerAreNotFound)
{
    IPtr<Vst::Controller> controller = makeController();
    const int64_t identity = ControllerRegistry::identityOf(controller.get());
    const int64_t serial = ControllerRegistry::serialOf(controller.get());
    EXPECT_EQ(ControllerRegistry::find(0, serial), nullptr);
    EXPECT_EQ(ControllerRegistry::find(identity + 8, serial), nullptr);
    EXPECT_EQ(ControllerRegistry::find(-1, serial), nullptr);
    EXPECT_EQ(ControllerRegistry::find(identity, 0), nullptr);
    EXPECT_EQ(ControllerRegistry::find(identity, -serial), nullptr);
    int unrelated = 0;
    EXPECT_EQ(ControllerRegistry::find(static_cast<int64_t>(reinterpret_cast<std::uintptr_t>(&unrelated)), serial),
              nullptr);
    EXPECT_FALSE(ControllerRegistry::contains(nullptr, serial));
    EXPECT_EQ(ControllerRegistry::serialOf(nullptr), 0);
}

// The first processor to link owns the flag words; a later link and an unlink with other pointers
// are both ignored, and only the owner's unlink clears them.
TEST(ProcessorLinkTest, FlagWordsAreTakenOnceAndDroppedByTheirOwner)
{
    IPtr<Vst::Controller> controller = makeController();
    // A fresh controller has no flag words and no editor.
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
    // A null host context is accepted by initialize here.
    ASSERT_EQ(controller->initialize(nullptr), kResultOk);
    const FlagWord bus = 0;
    const FlagWord status = 0;
    controller->linkProcessorFlags(&bus, &status);
    // terminate clears the flag links without an unlink call.
    controller->terminate();
    EXPECT_EQ(controller->getBusFlags(), nullptr);
    EXPECT_EQ(controller->getStatusFlags(), nullptr);
}

} // namespace
} // namespace keltor::test
