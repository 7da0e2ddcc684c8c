// The messages the controller sends its peer: "Clear" for the Reset command,
// "Address" while the processor has not linked, and "Setting" for a setting the
// editor chose.
#include "ControllerHarness.h"
#include "ControllerQueries.h"
#include "TestStreams.h"

#include "controller/ControllerRegistry.h"
#include "controller/KeltorController.h"
#include "controller/ProcessorFlags.h"
#include "params/ParameterIds.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace keltor::test {
namespace {

using namespace Steinberg;

// The Reset command id; it is not registered as a parameter, as the parameter count of 77 and the
// missing value text show.
constexpr Vst::ParamID kRest = 0x72657374;

// EXPECT rather than ASSERT because gtest's ASSERT macros need a void function; callers ASSERT on
// the result.
std::unique_ptr<ControllerHarness> makeHarness(bool inProcess)
{
    std::string error;
    std::unique_ptr<ControllerHarness> harness =
        inProcess ? ControllerHarness::inProcess(error) : ControllerHarness::fromBundle(error);
    EXPECT_TRUE(harness) << error;
    return harness;
}

// Values 1.0, 0.0 and 0.5 each send one Clear, so Reset does not depend on the value. The peer is
// cleared each round, so only that round's message is seen.
TEST(ResetMessageTest, EachResetSendsExactlyOneClearWithoutAttributes)
{
    auto harness = makeHarness(false);
    ASSERT_TRUE(harness);
    for (double value : {1.0, 0.0, 0.5}) {
        harness->peer().clear();
        EXPECT_EQ(harness->controller().setParamNormalized(kRest, value), kResultOk);
        ASSERT_EQ(harness->messageIds(), std::vector<std::string>{"Clear"});
        // The attribute list was present and read, but held nothing.
        EXPECT_TRUE(harness->peer().messages().front().attributesRead);
        EXPECT_TRUE(harness->peer().messages().front().attributes.empty());
    }
    // Reset is no parameter: nothing was stored, nothing reported as an edit.
    EXPECT_EQ(harness->controller().getParameterCount(), 77);
    EXPECT_FALSE(valueText(harness->controller(), kRest, 1.0).has_value());
    EXPECT_TRUE(harness->handler().calls().empty());
}

// Without a peer the message has nowhere to go, yet the call still reports success.
TEST(ResetMessageTest, ResetWithoutPeerStillSucceeds)
{
    auto harness = makeHarness(false);
    ASSERT_TRUE(harness);
    harness->disconnect();
    EXPECT_EQ(harness->controller().setParamNormalized(kRest, 1.0), kResultOk);
    EXPECT_TRUE(harness->peer().messages().empty());
}

// Each hand-over while unlinked sends Address, including the one refused for a null stream. Two
// calls therefore give two messages, and both must carry the same int64 Controller and
// ControllerSerial values: identity nonzero, serial positive.
TEST(AddressMessageTest, StateHandOverIntroducesTheControllerUntilTheProcessorLinks)
{
    auto harness = makeHarness(false);
    ASSERT_TRUE(harness);
    // Also for a null stream, and again for each hand-over while unlinked.
    EXPECT_EQ(harness->controller().setComponentState(nullptr), kResultFalse);
    EXPECT_EQ(harness->controller().setComponentState(memoryStream(encodeState(defaultStateItems()))), kResultOk);
    ASSERT_EQ(harness->messageIds(), (std::vector<std::string>{"Address", "Address"}));

    const host::RecordedMessage& address = harness->peer().messages().front();
    ASSERT_TRUE(address.attributesRead);
    // Exactly these two attributes, nothing more.
    ASSERT_EQ(address.attributes.size(), 2u);
    const auto identity = address.attributes.find("Controller");
    ASSERT_NE(identity, address.attributes.end());
    ASSERT_TRUE(std::holds_alternative<int64_t>(identity->second));
    EXPECT_NE(std::get<int64_t>(identity->second), 0);
    EXPECT_EQ(std::get<int64_t>(harness->peer().messages().back().attributes.at("Controller")),
              std::get<int64_t>(identity->second));
    const auto serial = address.attributes.find("ControllerSerial");
    ASSERT_NE(serial, address.attributes.end());
    ASSERT_TRUE(std::holds_alternative<int64_t>(serial->second));
    EXPECT_GT(std::get<int64_t>(serial->second), 0);
    EXPECT_EQ(std::get<int64_t>(harness->peer().messages().back().attributes.at("ControllerSerial")),
              std::get<int64_t>(serial->second));
}

// In process the registry is reachable, so the pair sent in Address must resolve through find to
// this very controller.
TEST(AddressMessageTest, IdentityNamesTheLiveController)
{
    auto harness = makeHarness(true);
    ASSERT_TRUE(harness);
    // The refused result does not matter here; only the message it triggers is checked.
    harness->controller().setComponentState(nullptr);
    ASSERT_EQ(harness->messageIds(), std::vector<std::string>{"Address"});
    const auto& attributes = harness->peer().messages().front().attributes;
    const auto identity = std::get<int64_t>(attributes.at("Controller"));
    const auto serial = std::get<int64_t>(attributes.at("ControllerSerial"));
    EXPECT_EQ(ControllerRegistry::find(identity, serial), harness->local());
}

TEST(AddressMessageTest, NoAddressOnceLinkedAndAgainAfterDisconnect)
{
    auto harness = makeHarness(true);
    ASSERT_TRUE(harness);
    Vst::Controller& controller = *harness->local();
    const FlagWord busFlags = BusFlagStereoInput | BusFlagStereoOutput;
    const FlagWord statusFlags = StatusFlagSampleRateSupported;

    // Once linked, a hand-over sends no Address.
    controller.linkProcessorFlags(&busFlags, &statusFlags);
    EXPECT_EQ(controller.setComponentState(nullptr), kResultFalse);
    EXPECT_TRUE(harness->peer().messages().empty());

    // A host disconnects before it lets the processor go: the links go too,
    // and the next hand-over introduces the controller again.
    harness->disconnect();
    EXPECT_EQ(controller.getBusFlags(), nullptr);
    EXPECT_EQ(controller.getStatusFlags(), nullptr);
    harness->connect();
    controller.setComponentState(nullptr);
    EXPECT_EQ(harness->messageIds(), std::vector<std::string>{"Address"});
}

// Initialized with no host context yet connected directly to a peer: neither a hand-over nor Reset
// reaches the peer.
TEST(AddressMessageTest, NoHostMessagesWithoutHostContext)
{
    IPtr<Vst::KeltorController> controller = owned(new Vst::KeltorController);
    ASSERT_EQ(controller->initialize(nullptr), kResultOk);
    IPtr<host::RecordingConnectionPeer> peer = owned(new host::RecordingConnectionPeer);
    ASSERT_EQ(controller->connect(peer), kResultOk);
    EXPECT_EQ(controller->setComponentState(nullptr), kResultFalse);
    EXPECT_EQ(controller->setParamNormalized(kRest, 1.0), kResultOk);
    EXPECT_TRUE(peer->messages().empty());
    // Called directly because no harness owns this controller.
    controller->terminate();
}

// sendSetting carries the parameter id as an int64 "Id" and the normalized value as a double
// "Value", one message per call, in call order.
TEST(SettingMessageTest, ASettingGoesToThePeerWithItsIdAndNormalizedValue)
{
    auto harness = makeHarness(true);
    ASSERT_TRUE(harness);
    harness->local()->sendSetting(SrcPhase, 1.0);
    harness->local()->sendSetting(Zoom, 0.75);
    ASSERT_EQ(harness->messageIds(), (std::vector<std::string>{"Setting", "Setting"}));
    const host::AttributeMap& first = harness->peer().messages()[0].attributes;
    EXPECT_EQ(first, (host::AttributeMap{{"Id", int64_t{SrcPhase}}, {"Value", 1.0}}));
    const host::AttributeMap& second = harness->peer().messages()[1].attributes;
    EXPECT_EQ(second, (host::AttributeMap{{"Id", int64_t{Zoom}}, {"Value", 0.75}}));
    // The host hears nothing of it: the editor reports its edits itself.
    EXPECT_TRUE(harness->handler().calls().empty());
}

// A message whose attribute list is missing, as a faulty host might send it.
class MessageWithoutAttributes : public Vst::IMessage {
public:
    // The FUNKNOWN macros pair with IMPLEMENT_FUNKNOWN_METHODS below for reference counting and
    // queryInterface on IMessage.
    MessageWithoutAttributes() { FUNKNOWN_CTOR }
    virtual ~MessageWithoutAttributes() { FUNKNOWN_DTOR }

    FIDString PLUGIN_API getMessageID() SMTG_OVERRIDE { return "TextMessage"; }
    void PLUGIN_API setMessageID(FIDString) SMTG_OVERRIDE {}
    // The missing attribute list is the malformed part the controller must refuse.
    Vst::IAttributeList* PLUGIN_API getAttributes() SMTG_OVERRIDE { return nullptr; }

    DECLARE_FUNKNOWN_METHODS
};

IMPLEMENT_FUNKNOWN_METHODS(MessageWithoutAttributes, Vst::IMessage, Vst::IMessage::iid)

TEST(IncomingMessageTest, MalformedMessagesAreRefused)
{
    auto harness = makeHarness(false);
    ASSERT_TRUE(harness);
    // Two refusals with different results: no message at all is an invalid argument, while a
    // message without attributes is simply not handled.
    EXPECT_EQ(harness->connection().notify(nullptr), kInvalidArgument);
    IPtr<Vst::IMessage> message = owned(new MessageWithoutAttributes);
    EXPECT_EQ(harness->connection().notify(message), kResultFalse);
}

} // namespace
} // namespace keltor::test
