// The processor's link to its controller, with both components in this process:
// made by "Address" only from a connected peer and for a live controller, the
// flag words handed over through it, and dropped on both sides at disconnect,
// terminate and destruction.
#include "controller/Controller.h"
#include "controller/ControllerRegistry.h"
#include "controller/KeltorController.h"
#include "host/HostContext.h"
#include "host/ProcessBlock.h"
#include "host/RecordingComponentHandler.h"
#include "params/ParameterIds.h"
#include "processor/Processor.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <thread>
#include <utility>

namespace keltor {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

class ControllerLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        processor = owned(new Processor);
        controller = owned(new KeltorController);
        ASSERT_EQ(processor->initialize(&host), kResultOk);
        ASSERT_EQ(controller->initialize(&host), kResultOk);
    }

    void TearDown() override
    {
        if (controller) {
            controller->terminate();
        }
        if (processor) {
            processor->terminate();
        }
    }

    void connect()
    {
        ASSERT_EQ(processor->connect(controller), kResultOk);
        ASSERT_EQ(controller->connect(processor), kResultOk);
    }

    // What a host does after connecting: the processor's state to the controller,
    // which introduces itself with "Address".
    void handStateToController()
    {
        IPtr<MemoryStream> stream = owned(new MemoryStream);
        ASSERT_EQ(processor->getState(stream), kResultOk);
        stream->seek(0, IBStream::kIBSeekSet, nullptr);
        ASSERT_EQ(controller->setComponentState(stream), kResultOk);
    }

    // "Address" with the attributes given (none when empty).
    tresult sendAddress(std::optional<int64> identity, std::optional<int64> serial)
    {
        IPtr<IMessage> message = owned(allocateMessage(&host));
        message->setMessageID("Address");
        if (identity) {
            message->getAttributes()->setInt("Controller", *identity);
        }
        if (serial) {
            message->getAttributes()->setInt("ControllerSerial", *serial);
        }
        return processor->notify(message);
    }

    tresult sendAddressOf(const Controller* from)
    {
        return sendAddress(ControllerRegistry::identityOf(from), ControllerRegistry::serialOf(from));
    }

    tresult arrange(SpeakerArrangement input, SpeakerArrangement output)
    {
        SpeakerArrangement inputs[] = {input};
        SpeakerArrangement outputs[] = {output};
        return processor->setBusArrangements(inputs, 1, outputs, 1);
    }

    // Set up and processing at 48 kHz, blocks of 512.
    void startProcessing()
    {
        ProcessSetup setUp {kRealtime, kSample32, 512, 48000.0};
        ASSERT_EQ(processor->setupProcessing(setUp), kResultOk);
        ASSERT_EQ(processor->setActive(true), kResultOk);
        ASSERT_EQ(processor->setProcessing(true), kResultOk);
    }

    // One silent block that sets SRC Phase to "Linear Phase": the latency goes
    // from 3 to 32 samples in that block.
    void processSrcPhaseChange()
    {
        host::ProcessBlock<float> block(2, 2, 512, 48000.0);
        block.inputChanges().addChange(SrcPhase, 0, 1.0);
        ASSERT_TRUE(block.setBlockSize(512));
        ASSERT_EQ(processor->process(block.data()), kResultOk);
        ASSERT_EQ(processor->getLatencySamples(), 32u);
    }

    // A set-up at an unsupported rate clears the status word the controller was handed,
    // a supported one sets it again.
    void expectStatusWordFollowsTheRate()
    {
        ProcessSetup unsupported {kRealtime, kSample32, 512, 32000.0};
        EXPECT_EQ(processor->setupProcessing(unsupported), kResultFalse);
        EXPECT_EQ(*controller->getStatusFlags(), 0u);
        ProcessSetup supported {kRealtime, kSample64, 512, 96000.0};
        EXPECT_EQ(processor->setupProcessing(supported), kResultOk);
        EXPECT_EQ(*controller->getStatusFlags(), StatusFlagSampleRateSupported);
    }

    size_t latencyRestarts() const { return handler->restartsWith(kLatencyChanged); }

    host::HostContext host;
    IPtr<host::RecordingComponentHandler> handler = owned(new host::RecordingComponentHandler);
    IPtr<Processor> processor;
    IPtr<KeltorController> controller;
};

TEST_F(ControllerLinkTest, TheConnectedControllerGetsTheFlagWordsAtTheNextArrangement)
{
    connect();
    handStateToController();
    EXPECT_EQ(controller->getBusFlags(), nullptr);
    ASSERT_EQ(arrange(SpeakerArr::kMono, SpeakerArr::kStereo), kResultTrue);
    ASSERT_NE(controller->getBusFlags(), nullptr);
    ASSERT_NE(controller->getStatusFlags(), nullptr);
    EXPECT_EQ(*controller->getBusFlags(), BusFlagStereoOutput);
    EXPECT_EQ(*controller->getStatusFlags(), StatusFlagSampleRateSupported);

    // The words follow the processor.
    ASSERT_EQ(arrange(SpeakerArr::kStereo, SpeakerArr::kStereo), kResultTrue);
    EXPECT_EQ(*controller->getBusFlags(), BusFlagStereoInput | BusFlagStereoOutput);
    expectStatusWordFollowsTheRate();
}

// Qtractor activates and turns processing on before it sets up: the status word the
// editor's overlay reads still follows each set-up's rate.
TEST_F(ControllerLinkTest, TheStatusWordFollowsSetUpsMadeWhileActive)
{
    connect();
    handStateToController();
    ASSERT_EQ(processor->setActive(true), kResultOk);
    ASSERT_EQ(processor->setProcessing(true), kResultOk);
    ASSERT_NE(controller->getStatusFlags(), nullptr);
    expectStatusWordFollowsTheRate();
    processor->setProcessing(false);
    processor->setActive(false);
}

TEST_F(ControllerLinkTest, ProcessingOnHandsTheFlagWordsToo)
{
    connect();
    handStateToController();
    ProcessSetup setUp {kRealtime, kSample32, 512, 48000.0};
    ASSERT_EQ(processor->setupProcessing(setUp), kResultOk);
    ASSERT_EQ(processor->setActive(true), kResultOk);
    ASSERT_EQ(processor->setProcessing(true), kResultOk);
    ASSERT_NE(controller->getBusFlags(), nullptr);
    // Buses never arranged by the host: both as created, stereo.
    EXPECT_EQ(*controller->getBusFlags(), BusFlagStereoInput | BusFlagStereoOutput);
    processor->setProcessing(false);
    processor->setActive(false);
}

// Hosts may build plug-ins on a worker thread and call them from their main
// thread afterwards: the flag words and the latency still reach the controller.
TEST_F(ControllerLinkTest, AProcessorBuiltOnAnotherThreadLinksAndReportsAllTheSame)
{
    processor->terminate();
    std::thread([this] { processor = owned(new Processor); }).join();
    ASSERT_EQ(processor->initialize(&host), kResultOk);
    ASSERT_EQ(controller->setComponentHandler(handler), kResultOk);
    connect();
    handStateToController();
    startProcessing();
    ASSERT_NE(controller->getBusFlags(), nullptr);
    EXPECT_EQ(*controller->getBusFlags(), BusFlagStereoInput | BusFlagStereoOutput);

    const size_t restarts = latencyRestarts();
    processSrcPhaseChange();
    EXPECT_EQ(processor->setProcessing(false), kResultOk);
    EXPECT_EQ(processor->setActive(false), kResultOk);
    EXPECT_EQ(latencyRestarts(), restarts + 1);
}

// The editor's idle reaches the processor through the controller: a latency
// change found by the audio thread is reported from there.
TEST_F(ControllerLinkTest, TheEditorsIdleReportsALatencyChange)
{
    ASSERT_EQ(controller->setComponentHandler(handler), kResultOk);
    controller->onEditorIdle();
    connect();
    handStateToController();
    startProcessing();
    const size_t restarts = latencyRestarts();
    processSrcPhaseChange();
    EXPECT_EQ(latencyRestarts(), restarts);
    controller->onEditorIdle();
    EXPECT_EQ(latencyRestarts(), restarts + 1);
    controller->onEditorIdle();
    EXPECT_EQ(latencyRestarts(), restarts + 1);

    // Once the link is gone the controller no longer reaches the processor.
    processor->setActive(false);
    ASSERT_EQ(processor->disconnect(controller), kResultOk);
    ASSERT_EQ(controller->disconnect(processor), kResultOk);
    controller->onEditorIdle();
    processor = nullptr;
    controller->onEditorIdle();
    EXPECT_EQ(latencyRestarts(), restarts + 1);
}

TEST_F(ControllerLinkTest, AddressIsIgnoredWithoutAConnection)
{
    EXPECT_EQ(sendAddressOf(controller), kResultOk);
    ASSERT_EQ(arrange(SpeakerArr::kStereo, SpeakerArr::kStereo), kResultTrue);
    EXPECT_EQ(controller->getBusFlags(), nullptr);
}

TEST_F(ControllerLinkTest, AddressIsIgnoredUnlessItNamesALiveController)
{
    connect();
    int64 gone = 0;
    int64 goneSerial = 0;
    {
        IPtr<KeltorController> other = owned(new KeltorController);
        gone = ControllerRegistry::identityOf(other);
        goneSerial = ControllerRegistry::serialOf(other);
    }
    const int64 address = ControllerRegistry::identityOf(controller);
    const int64 serial = ControllerRegistry::serialOf(controller);
    using Attribute = std::optional<int64>;
    const std::pair<Attribute, Attribute> forged[] = {
        {Attribute(), Attribute()},   {Attribute(0), Attribute(serial)}, {Attribute(12345), Attribute(serial)},
        {Attribute(gone), Attribute(goneSerial)}, {Attribute(address), Attribute()},
        {Attribute(address), Attribute(0)},       {Attribute(address), Attribute(goneSerial)},
        {Attribute(address), Attribute(serial + 1)}, {Attribute(), Attribute(serial)},
    };
    for (const auto& [identity, serialAttribute] : forged) {
        EXPECT_EQ(sendAddress(identity, serialAttribute), kResultOk);
    }
    ASSERT_EQ(arrange(SpeakerArr::kStereo, SpeakerArr::kStereo), kResultTrue);
    EXPECT_EQ(controller->getBusFlags(), nullptr);

    EXPECT_EQ(sendAddress(address, serial), kResultOk);
    ASSERT_EQ(arrange(SpeakerArr::kStereo, SpeakerArr::kStereo), kResultTrue);
    EXPECT_NE(controller->getBusFlags(), nullptr);
}

TEST_F(ControllerLinkTest, DisconnectDropsTheLinkOnBothSides)
{
    connect();
    handStateToController();
    ASSERT_EQ(arrange(SpeakerArr::kStereo, SpeakerArr::kStereo), kResultTrue);
    ASSERT_NE(controller->getBusFlags(), nullptr);

    ASSERT_EQ(processor->disconnect(controller), kResultOk);
    EXPECT_EQ(controller->getBusFlags(), nullptr);
    EXPECT_EQ(controller->getStatusFlags(), nullptr);
    // No longer linked: a new arrangement reaches no controller.
    ASSERT_EQ(arrange(SpeakerArr::kMono, SpeakerArr::kMono), kResultTrue);
    EXPECT_EQ(controller->getBusFlags(), nullptr);
}

TEST_F(ControllerLinkTest, TerminateAndDestructionTakeTheFlagWordsBack)
{
    connect();
    handStateToController();
    ASSERT_EQ(arrange(SpeakerArr::kStereo, SpeakerArr::kStereo), kResultTrue);
    ASSERT_NE(controller->getBusFlags(), nullptr);
    processor->terminate();
    EXPECT_EQ(controller->getBusFlags(), nullptr);

    // A processor destroyed without terminate leaves no pointer behind either.
    IPtr<Processor> second = owned(new Processor);
    ASSERT_EQ(second->initialize(&host), kResultOk);
    ASSERT_EQ(second->connect(controller), kResultOk);
    IPtr<IMessage> message = owned(allocateMessage(&host));
    message->setMessageID("Address");
    message->getAttributes()->setInt("Controller", ControllerRegistry::identityOf(controller));
    message->getAttributes()->setInt("ControllerSerial", ControllerRegistry::serialOf(controller));
    ASSERT_EQ(second->notify(message), kResultOk);
    SpeakerArrangement stereo[] = {SpeakerArr::kStereo};
    ASSERT_EQ(second->setBusArrangements(stereo, 1, stereo, 1), kResultTrue);
    ASSERT_NE(controller->getBusFlags(), nullptr);
    second = nullptr;
    EXPECT_EQ(controller->getBusFlags(), nullptr);
}

TEST_F(ControllerLinkTest, AControllerThatGoesAwayIsNeverReachedAgain)
{
    connect();
    handStateToController();
    controller->terminate();
    processor->disconnect(controller);
    controller = nullptr;
    // Nothing of the processor may still use the link.
    EXPECT_EQ(arrange(SpeakerArr::kMono, SpeakerArr::kStereo), kResultTrue);
    ProcessSetup setUp {kRealtime, kSample32, 512, 48000.0};
    EXPECT_EQ(processor->setupProcessing(setUp), kResultOk);
    IPtr<IMessage> clear = owned(allocateMessage(&host));
    clear->setMessageID("Clear");
    EXPECT_EQ(processor->notify(clear), kResultOk);
}

// A controller built at the address of a destroyed one is a different controller:
// neither an old "Address" nor a link made before reaches it.
TEST_F(ControllerLinkTest, ANewControllerAtADestroyedOnesAddressIsNotLinked)
{
    struct alignas(KeltorController) Storage {
        std::byte bytes[sizeof(KeltorController)];
    };
    auto storage = std::make_unique<Storage>();
    connect();

    auto* first = new (storage->bytes) KeltorController;
    const int64 address = ControllerRegistry::identityOf(first);
    const int64 firstSerial = ControllerRegistry::serialOf(first);
    ASSERT_EQ(sendAddress(address, firstSerial), kResultOk);
    ASSERT_EQ(arrange(SpeakerArr::kStereo, SpeakerArr::kStereo), kResultTrue);
    ASSERT_NE(first->getBusFlags(), nullptr);
    first->~KeltorController();

    auto* second = new (storage->bytes) KeltorController;
    ASSERT_EQ(ControllerRegistry::identityOf(second), address);
    // The link made to the first one does not reach the second.
    ASSERT_EQ(arrange(SpeakerArr::kMono, SpeakerArr::kStereo), kResultTrue);
    EXPECT_EQ(second->getBusFlags(), nullptr);
    // Nor does the first one's "Address" sent again.
    EXPECT_EQ(sendAddress(address, firstSerial), kResultOk);
    ASSERT_EQ(arrange(SpeakerArr::kStereo, SpeakerArr::kStereo), kResultTrue);
    EXPECT_EQ(second->getBusFlags(), nullptr);
    // Its own "Address" does.
    EXPECT_EQ(sendAddressOf(second), kResultOk);
    ASSERT_EQ(arrange(SpeakerArr::kStereo, SpeakerArr::kStereo), kResultTrue);
    EXPECT_NE(second->getBusFlags(), nullptr);
    processor->terminate();
    EXPECT_EQ(second->getBusFlags(), nullptr);
    second->~KeltorController();
}

TEST_F(ControllerLinkTest, MessagesWithoutIdOrAttributesAreSafe)
{
    EXPECT_EQ(processor->notify(nullptr), kInvalidArgument);
    IPtr<IMessage> unnamed = owned(allocateMessage(&host));
    EXPECT_NE(processor->notify(unnamed), kResultOk);
    IPtr<IMessage> text = owned(allocateMessage(&host));
    text->setMessageID("TextMessage");
    text->getAttributes()->setString("Text", STR16("hello"));
    EXPECT_EQ(processor->notify(text), kResultOk);
}

} // namespace
} // namespace keltor
