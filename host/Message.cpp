/*
 * Each message owns one AttributeList from its constructor to its destructor and keeps a copy of
 * its id.
 */
#include "host/Message.h"

namespace keltor::host {

using namespace Steinberg;

IMPLEMENT_FUNKNOWN_METHODS(Message, Vst::IMessage, Vst::IMessage::iid)

Message::Message() : attributes(new AttributeList)
{
    FUNKNOWN_CTOR
}

Message::~Message()
{
    attributes->release();
    FUNKNOWN_DTOR
}

FIDString PLUGIN_API Message::getMessageID()
{
    return hasId ? id.c_str() : nullptr;
}

void PLUGIN_API Message::setMessageID(FIDString newId)
{
    // hasId keeps a null id apart from an empty one, so a null id is read back as null.
    hasId = newId != nullptr;
    id = hasId ? newId : "";
}

Vst::IAttributeList* PLUGIN_API Message::getAttributes()
{
    // No reference is added; the pointer is valid while the message lives.
    return attributes;
}

} // namespace keltor::host
