// A Keltor edit controller set up as a host sets it up, without its processor:
// initialized with the test host's context, connected to a peer that records
// the messages it is sent, and with a component handler that records edits.
// Either the controller class of the built bundle, loaded as a DAW loads it, or
// a controller built into this test program (for what only the processor can
// reach: the flag links and the registry).
#pragma once

#include "controller/Controller.h"
#include "host/BundleModule.h"
#include "host/HostContext.h"
#include "host/RecordingComponentHandler.h"
#include "host/RecordingConnectionPeer.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <memory>
#include <string>
#include <vector>

namespace keltor::test {

class ControllerHarness {
public:
    // Null, with the reason in `error`, when a step fails.
    static std::unique_ptr<ControllerHarness> fromBundle(std::string& error);
    static std::unique_ptr<ControllerHarness> inProcess(std::string& error);

    ~ControllerHarness();
    ControllerHarness(const ControllerHarness&) = delete;
    ControllerHarness& operator=(const ControllerHarness&) = delete;

    Steinberg::Vst::IEditController& controller() const { return *editController; }
    Steinberg::Vst::IUnitInfo& units() const { return *unitInfo; }
    Steinberg::Vst::IConnectionPoint& connection() const { return *controllerConnection; }
    host::RecordingConnectionPeer& peer() const { return *recordingPeer; }
    host::RecordingComponentHandler& handler() const { return *componentHandler; }
    host::HostContext& hostContext() { return host; }
    // The controller object itself; only for inProcess().
    Steinberg::Vst::Controller* local() const { return localController; }

    // Undoes the connection to the recording peer, as a host does before it
    // lets a processor go; connect() makes it again.
    void disconnect();
    void connect();

    // Ids of the messages the peer has received, in order.
    std::vector<std::string> messageIds() const;

private:
    ControllerHarness();
    bool setUp(Steinberg::IPtr<Steinberg::Vst::IEditController> created, std::string& error);

    std::unique_ptr<host::BundleModule> module;
    host::HostContext host;
    Steinberg::IPtr<Steinberg::Vst::IEditController> editController;
    Steinberg::IPtr<Steinberg::Vst::IUnitInfo> unitInfo;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> controllerConnection;
    Steinberg::IPtr<host::RecordingConnectionPeer> recordingPeer;
    Steinberg::IPtr<host::RecordingComponentHandler> componentHandler;
    Steinberg::Vst::Controller* localController = nullptr;
    bool initialized = false;
    bool connected = false;
};

} // namespace keltor::test
