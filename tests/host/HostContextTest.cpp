/*
 * Checks the test host's HostContext object as a plug-in sees it: its name, the interfaces it
 * answers through queryInterface, a run loop it hands out only while one is offered, and the
 * messages and attribute lists it creates. A failing query is expected to clear its out pointer,
 * so several tests set that pointer to a non-null value first.
 */
#include "host/HostContext.h"
#include "host/RunLoop.h"
#include "host/Text.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstpluginterfacesupport.h"

#include <gtest/gtest.h>

namespace keltor::host {
namespace {

using namespace Steinberg;

TEST(HostContext, NamesTheHost)
{
    HostContext host;
    Vst::String128 name {};
    ASSERT_EQ(host.getName(name), kResultOk);
    // getName fills the fixed 128-unit String128, so the conversion is limited to that size.
    EXPECT_EQ(toUtf8(name, 128), "Keltor Test Host");
}

TEST(HostContext, HandsOutItsInterfaceSupport)
{
    HostContext host;
    FUnknownPtr<Vst::IHostApplication> application(&host);
    ASSERT_TRUE(application);
    FUnknownPtr<Vst::IPlugInterfaceSupport> support(&host);
    ASSERT_TRUE(support);
    EXPECT_EQ(support->isPlugInterfaceSupported(Vst::IComponent::iid), kResultTrue);
    EXPECT_EQ(support->isPlugInterfaceSupported(Vst::IConnectionPoint::iid), kResultTrue);
    // Support is answered per interface, and this one is reported as not supported.
    EXPECT_EQ(support->isPlugInterfaceSupported(Vst::IProcessContextRequirements::iid), kResultFalse);

    // Setting the out pointer to the host first lets the nullptr check below prove that a refused
    // query clears it.
    void* object = &host;
    EXPECT_EQ(host.queryInterface(Vst::IComponent::iid, &object), kResultFalse);
    EXPECT_EQ(object, nullptr);
}

TEST(HostContext, HandsOutARunLoopOnlyWhenOneIsOffered)
{
    HostContext host;
    void* object = &host;
    EXPECT_EQ(host.queryInterface(Linux::IRunLoop::iid, &object), kResultFalse);
    EXPECT_EQ(object, nullptr);

    RunLoop loop;
    host.offerRunLoop(&loop);
    FUnknownPtr<Linux::IRunLoop> offered(&host);
    // The host hands out the offered loop object itself, not a wrapper around it.
    EXPECT_EQ(offered.getInterface(), &loop);

    // Offering nullptr withdraws the loop, so the query fails again.
    host.offerRunLoop(nullptr);
    EXPECT_FALSE(FUnknownPtr<Linux::IRunLoop>(&host));
}

TEST(HostContext, CreatesMessagesWithAttributes)
{
    HostContext host;
    // owned adopts the reference the allocation returns, so the message is released once at scope
    // end.
    auto message = owned(Vst::allocateMessage(&host));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->getMessageID(), nullptr);
    message->setMessageID("Address");
    EXPECT_STREQ(message->getMessageID(), "Address");
    Vst::IAttributeList* attributes = message->getAttributes();
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->setInt("Controller", 42), kResultOk);
    int64 value = 0;
    EXPECT_EQ(message->getAttributes()->getInt("Controller", value), kResultOk);
    EXPECT_EQ(value, 42);
    message->setMessageID(nullptr);
    EXPECT_EQ(message->getMessageID(), nullptr);
}

TEST(HostContext, CreatesAttributeListsAndNothingElse)
{
    HostContext host;
    TUID listId;
    Vst::IAttributeList::iid.toTUID(listId);
    void* object = nullptr;
    ASSERT_EQ(host.createInstance(listId, listId, &object), kResultOk);
    auto list = owned(static_cast<Vst::IAttributeList*>(object));
    EXPECT_EQ(list->setFloat("x", 1.5), kResultOk);

    TUID componentId;
    Vst::IComponent::iid.toTUID(componentId);
    object = &host;
    EXPECT_EQ(host.createInstance(componentId, componentId, &object), kResultFalse);
    EXPECT_EQ(object, nullptr);
    TUID messageId;
    Vst::IMessage::iid.toTUID(messageId);
    // object is already nullptr at this point, so only the result code is checked here.
    EXPECT_EQ(host.createInstance(messageId, listId, &object), kResultFalse); // class and interface must agree
}

} // namespace
} // namespace keltor::host
