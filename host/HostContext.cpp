/*
 * Answers a plug-in's questions to the host: the host's name, the two kinds of object it creates,
 * and the extra interfaces queryInterface hands out before deferring to the base class.
 */
#include "host/HostContext.h"

#include "host/AttributeList.h"
#include "host/Message.h"
#include "host/Text.h"

#include "pluginterfaces/vst/ivstpluginterfacesupport.h"

#include <algorithm>
#include <cstring>

namespace keltor::host {

using namespace Steinberg;

tresult PLUGIN_API HostContext::getName(Vst::String128 name)
{
    if (!name)
        return kInvalidArgument;
    const std::u16string text = toUtf16(kHostName);
    // At most 127 characters, leaving the last of String128's 128 slots for the terminator.
    const size_t length = std::min<size_t>(text.size(), 127);
    std::memcpy(name, text.data(), length * sizeof(Vst::TChar));
    name[length] = 0;
    return kResultOk;
}

tresult PLUGIN_API HostContext::createInstance(TUID cid, TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    // *obj is already null, so every failure after the null obj check leaves the caller with null.
    if (!cid || !iid)
        return kInvalidArgument;
    // Both the class id and the interface id must name IMessage; the new object's initial
    // reference passes to the caller.
    if (FUnknownPrivate::iidEqual(cid, Vst::IMessage::iid) && FUnknownPrivate::iidEqual(iid, Vst::IMessage::iid)) {
        *obj = static_cast<Vst::IMessage*>(new Message);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(cid, Vst::IAttributeList::iid)
        && FUnknownPrivate::iidEqual(iid, Vst::IAttributeList::iid)) {
        *obj = static_cast<Vst::IAttributeList*>(new AttributeList);
        return kResultOk;
    }
    // Any other pair of ids creates nothing.
    return kResultFalse;
}

tresult PLUGIN_API HostContext::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    // mPlugInterfaceSupport belongs to the base class; when it is null the request falls through
    // to the base class.
    if (FUnknownPrivate::iidEqual(iid, Vst::IPlugInterfaceSupport::iid) && mPlugInterfaceSupport)
        return mPlugInterfaceSupport->queryInterface(iid, obj);
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid) && runLoop) {
        // The caller releases the interface it receives, so a reference is added here; this class
        // never owns the run loop.
        runLoop->addRef();
        *obj = runLoop;
        return kResultOk;
    }
    return HostApplication::queryInterface(iid, obj);
}

} // namespace keltor::host
