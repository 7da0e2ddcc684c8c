/*
 * Tests the recording test doubles. The connection peer copies each notified message's ID and
 * attributes into its own record, and the component handler logs edit and restart calls in order.
 * The peer also keeps at most one connected peer, refusing a second connect until the first is
 * disconnected.
 */
#include "host/HostContext.h"
#include "host/RecordingComponentHandler.h"
#include "host/RecordingConnectionPeer.h"

#include "pluginterfaces/base/smartpointer.h"

#include <gtest/gtest.h>

namespace keltor::host {
namespace {

using namespace Steinberg;

TEST(RecordingConnectionPeer, CopiesEveryAttributeOfAHostMessage)
{
    HostContext host;
    auto peer = owned(new RecordingConnectionPeer);
    {
        auto message = owned(Vst::allocateMessage(&host));
        message->setMessageID("Address");
        const std::u16string text = u"ステレオ";
        const uint8_t bytes[] = {7, 8};
        // This integer needs more than 32 bits, so the check shows that the full int64 is kept.
        message->getAttributes()->setInt("Controller", 0x1234567890LL);
        message->getAttributes()->setFloat("Gain", -3.5);
        message->getAttributes()->setString("Name", reinterpret_cast<const Vst::TChar*>(text.c_str()));
        message->getAttributes()->setBinary("Blob", bytes, 2);
        ASSERT_EQ(peer->notify(message), kResultOk);
    } // the sender releases its message: the record must not depend on it

    ASSERT_EQ(peer->messages().size(), 1u);
    const RecordedMessage& recorded = peer->messages()[0];
    EXPECT_EQ(recorded.id, "Address");
    EXPECT_TRUE(recorded.attributesRead);
    // Each attribute keeps its type in the map: int64, double, UTF-16 string or byte vector.
    const AttributeMap expected = {
        {"Controller", int64_t {0x1234567890LL}},
        {"Gain", -3.5},
        {"Name", std::u16string(u"ステレオ")},
        {"Blob", std::vector<uint8_t> {7, 8}},
    };
    EXPECT_EQ(recorded.attributes, expected);
}

TEST(RecordingConnectionPeer, RecordsMessagesInOrderAndRefusesNull)
{
    HostContext host;
    auto peer = owned(new RecordingConnectionPeer);
    for (const char* id : {"Clear", "Address", "Clear"}) {
        auto message = owned(Vst::allocateMessage(&host));
        message->setMessageID(id);
        peer->notify(message);
    }
    // A null message is refused and not recorded, as the count of three below confirms.
    EXPECT_EQ(peer->notify(nullptr), kInvalidArgument);
    ASSERT_EQ(peer->messages().size(), 3u);
    EXPECT_EQ(peer->messages()[0].id, "Clear");
    EXPECT_EQ(peer->messages()[1].id, "Address");
    // The third message set no attributes, so its map is empty.
    EXPECT_TRUE(peer->messages()[2].attributes.empty());
    peer->clear();
    EXPECT_TRUE(peer->messages().empty());
}

TEST(RecordingConnectionPeer, ConnectsToOnePeerAtATime)
{
    auto peer = owned(new RecordingConnectionPeer);
    auto first = owned(new RecordingConnectionPeer);
    auto second = owned(new RecordingConnectionPeer);
    EXPECT_EQ(peer->connect(nullptr), kInvalidArgument);
    EXPECT_EQ(peer->connect(first), kResultOk);
    // The peer is already connected to first, so the second connect is refused and first stays the
    // peer.
    EXPECT_EQ(peer->connect(second), kResultFalse);
    EXPECT_EQ(peer->peer(), first.get());
    // Disconnecting from a peer that is not the connected one fails and leaves the connection
    // intact.
    EXPECT_EQ(peer->disconnect(second), kResultFalse);
    EXPECT_EQ(peer->disconnect(first), kResultOk);
    EXPECT_EQ(peer->peer(), nullptr);
    EXPECT_EQ(peer->connect(second), kResultOk);
    EXPECT_EQ(peer->disconnect(second), kResultOk);
}

TEST(RecordingComponentHandler, RecordsCallsInOrder)
{
    auto handler = owned(new RecordingComponentHandler);
    // The calls go through the IComponentHandler pointer, as a plug-in would make them.
    Vst::IComponentHandler* asInterface = handler;
    asInterface->beginEdit(7);
    asInterface->performEdit(7, 0.25);
    asInterface->endEdit(7);
    asInterface->restartComponent(Vst::kLatencyChanged);

    using Kind = HandlerCall::Kind;
    // The fields in order are kind, parameter ID, value and restart flags; any field not given
    // stays zero.
    const std::vector<HandlerCall> expected = {
        {Kind::BeginEdit, 7},
        {Kind::PerformEdit, 7, 0.25},
        {Kind::EndEdit, 7},
        {Kind::RestartComponent, 0, 0.0, Vst::kLatencyChanged},
    };
    EXPECT_EQ(handler->calls(), expected);
    asInterface->restartComponent(Vst::kParamValuesChanged | Vst::kLatencyChanged);
    asInterface->restartComponent(Vst::kParamValuesChanged);
    // restartsWith counts restarts whose flags include the bit. Latency appears in the first
    // restart and the combined one, and parameter values appear in the combined one and the last.
    EXPECT_EQ(handler->restartsWith(Vst::kLatencyChanged), 2u);
    EXPECT_EQ(handler->restartsWith(Vst::kParamValuesChanged), 2u);
    EXPECT_EQ(handler->restartsWith(Vst::kIoChanged), 0u);
    handler->clear();
    EXPECT_TRUE(handler->calls().empty());
}

} // namespace
} // namespace keltor::host
