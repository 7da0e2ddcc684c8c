// IMessage handed to plug-ins through HostContext; its attributes are an
// AttributeList, so the host can read a message back completely.
#pragma once

#include "host/AttributeList.h"

#include "pluginterfaces/vst/ivstmessage.h"

#include <string>

namespace keltor::host {

class Message : public Steinberg::Vst::IMessage {
public:
    Message();
    virtual ~Message();

    Steinberg::FIDString PLUGIN_API getMessageID() SMTG_OVERRIDE;
    void PLUGIN_API setMessageID(Steinberg::FIDString id) SMTG_OVERRIDE;
    Steinberg::Vst::IAttributeList* PLUGIN_API getAttributes() SMTG_OVERRIDE;

    DECLARE_FUNKNOWN_METHODS

private:
    std::string id;
    bool hasId = false;
    AttributeList* attributes;
};

} // namespace keltor::host
