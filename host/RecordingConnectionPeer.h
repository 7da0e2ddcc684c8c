// IConnectionPoint standing in for the other component: connected to a
// controller (or processor) alone, it records every message it is sent, with
// the attributes copied out, so tests see what the plug-in side sends.
#pragma once

#include "host/AttributeList.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <string>
#include <vector>

namespace keltor::host {

struct RecordedMessage {
    std::string id;
    AttributeMap attributes;
    // False when the message did not come from this host's HostContext: its
    // attribute list cannot be enumerated and `attributes` stays empty.
    bool attributesRead = false;
};

class RecordingConnectionPeer : public Steinberg::Vst::IConnectionPoint {
public:
    RecordingConnectionPeer();
    virtual ~RecordingConnectionPeer();

    const std::vector<RecordedMessage>& messages() const { return recorded; }
    void clear() { recorded.clear(); }
    Steinberg::Vst::IConnectionPoint* peer() const { return connected; }

    Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint* other) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint* other) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) SMTG_OVERRIDE;

    DECLARE_FUNKNOWN_METHODS

private:
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> connected;
    std::vector<RecordedMessage> recorded;
};

} // namespace keltor::host
