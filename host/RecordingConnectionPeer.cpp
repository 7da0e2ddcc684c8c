/*
 * Holds at most one peer, kept through an IPtr reference. Each notified message is stored as a
 * copy, so the message object need not outlive notify.
 */
#include "host/RecordingConnectionPeer.h"

namespace keltor::host {

using namespace Steinberg;

IMPLEMENT_FUNKNOWN_METHODS(RecordingConnectionPeer, Vst::IConnectionPoint, Vst::IConnectionPoint::iid)

RecordingConnectionPeer::RecordingConnectionPeer()
{
    FUNKNOWN_CTOR
}

RecordingConnectionPeer::~RecordingConnectionPeer()
{
    FUNKNOWN_DTOR
}

tresult PLUGIN_API RecordingConnectionPeer::connect(Vst::IConnectionPoint* other)
{
    if (!other)
        return kInvalidArgument;
    // A second connect is refused with kResultFalse until disconnect is called with the current
    // peer.
    if (connected)
        return kResultFalse;
    connected = other;
    return kResultOk;
}

tresult PLUGIN_API RecordingConnectionPeer::disconnect(Vst::IConnectionPoint* other)
{
    // Disconnecting from anything other than the current peer, null included, leaves the
    // connection in place.
    if (!other || other != connected.get())
        return kResultFalse;
    connected.reset();
    return kResultOk;
}

tresult PLUGIN_API RecordingConnectionPeer::notify(Vst::IMessage* message)
{
    if (!message)
        return kInvalidArgument;
    RecordedMessage copy;
    if (const char* id = message->getMessageID())
        copy.id = id;
    if (const auto* list = dynamic_cast<const AttributeList*>(message->getAttributes())) {
        copy.attributes = list->values();
        copy.attributesRead = true;
    }
    recorded.push_back(std::move(copy));
    return kResultOk;
}

} // namespace keltor::host
