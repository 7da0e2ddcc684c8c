// The host context plug-ins receive in initialize(): IHostApplication that
// names the host, creates IMessage/IAttributeList, and hands out the host's
// IPlugInterfaceSupport (the SDK example never does: it queries the support
// object with the wrong interface id) and, when one is offered, the host's run
// loop (Steinberg::Linux::IRunLoop), as Linux hosts do.
#pragma once

#include "pluginterfaces/gui/iplugview.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

namespace keltor::host {

// Not reference counted (as the SDK's HostApplication): its owner keeps it
// alive for as long as plug-ins may use it.
class HostContext : public Steinberg::Vst::HostApplication {
public:
    static constexpr const char* kHostName = "Keltor Test Host";

    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;

    // The run loop handed out from now on (null: none, the default). Its owner
    // keeps it alive for as long as plug-ins may use it.
    void offerRunLoop(Steinberg::Linux::IRunLoop* loop) { runLoop = loop; }

private:
    Steinberg::Linux::IRunLoop* runLoop = nullptr;
};

} // namespace keltor::host
