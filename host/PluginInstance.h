// One plug-in instance set up as a DAW sets it up: the component of the first
// "Audio Module Class" class, its edit controller (the class the component
// names, unless the component is its own controller), both initialized with
// a HostContext, connected directly through IConnectionPoint, a recording
// component handler on the controller and the component state handed to the
// controller. Destruction undoes it in reverse: disconnect, terminate, release.
// The BundleModule must outlive every instance made from it.
#pragma once

#include "host/BundleModule.h"
#include "host/HostContext.h"
#include "host/RecordingComponentHandler.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <memory>
#include <string>

namespace keltor::host {

class PluginInstance {
public:
    // Null, with the failed step in `error`, when any step fails; whatever was
    // set up by then is undone. With `runLoop`, the host context offers that run
    // loop (which must outlive the instance), as Linux hosts do.
    static std::unique_ptr<PluginInstance> create(BundleModule& module, std::string& error,
                                                  Steinberg::Linux::IRunLoop* runLoop = nullptr);

    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    Steinberg::Vst::IComponent* component() const { return audioComponent.get(); }
    Steinberg::Vst::IAudioProcessor* processor() const { return audioProcessor.get(); }
    Steinberg::Vst::IEditController* controller() const { return editController.get(); }
    RecordingComponentHandler& handler() const { return *componentHandler; }
    HostContext& hostContext() { return host; }
    // True when the component implements IEditController itself.
    bool isSingleComponent() const { return singleComponent; }

private:
    PluginInstance();
    bool setUp(BundleModule& module, std::string& error);
    bool createComponent(Steinberg::IPluginFactory& factory, std::string& error);
    bool createController(Steinberg::IPluginFactory& factory, std::string& error);
    bool connect(std::string& error);
    bool setHandler(std::string& error);
    bool transferState(std::string& error);

    HostContext host;
    Steinberg::IPtr<RecordingComponentHandler> componentHandler;
    Steinberg::IPtr<Steinberg::Vst::IComponent> audioComponent;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> audioProcessor;
    Steinberg::IPtr<Steinberg::Vst::IEditController> editController;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> componentConnection;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> controllerConnection;
    bool singleComponent = false;
    bool componentInitialized = false;
    bool controllerInitialized = false;
    bool componentConnected = false;
    bool controllerConnected = false;
};

} // namespace keltor::host
