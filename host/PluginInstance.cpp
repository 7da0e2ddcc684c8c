/*
 * Builds a working component and controller from a loaded module. create offers the run loop, then
 * setUp runs createComponent, createController, connect, setHandler and transferState in that
 * order and stops at the first failure, with the reason in error. Each step sets a flag only once
 * it succeeds. The destructor reads those flags to disconnect and terminate only what was done,
 * then drops the controller's references before the component's. Every object is held in an IPtr,
 * so an instance that create discards cleans up the same way.
 */
#include "host/PluginInstance.h"

#include "host/Text.h"

#include "public.sdk/source/common/memorystream.h"

#include <cstring>

namespace keltor::host {

using namespace Steinberg;

std::unique_ptr<PluginInstance> PluginInstance::create(BundleModule& module, std::string& error,
                                                       Linux::IRunLoop* runLoop)
{
    std::unique_ptr<PluginInstance> instance(new PluginInstance);
    // Offered before setUp, so a plug-in that queries the host context during initialize already
    // finds the run loop.
    instance->host.offerRunLoop(runLoop);
    if (!instance->setUp(module, error))
        return nullptr;
    return instance;
}

// owned adopts the handler's initial reference, so the instance holds exactly one.
PluginInstance::PluginInstance() : componentHandler(owned(new RecordingComponentHandler))
{
}

PluginInstance::~PluginInstance()
{
    // Both directions are disconnected and the connection points dropped before anything is
    // terminated.
    if (componentConnected)
        componentConnection->disconnect(controllerConnection);
    if (controllerConnected)
        controllerConnection->disconnect(componentConnection);
    componentConnection.reset();
    controllerConnection.reset();

    // The controller is terminated before the component. In a single-component plug-in
    // controllerInitialized stays false, so the one object is terminated only once, through
    // audioComponent.
    if (controllerInitialized)
        editController->terminate();
    if (componentInitialized)
        audioComponent->terminate();
    editController.reset();
    audioProcessor.reset();
    audioComponent.reset();
}

bool PluginInstance::setUp(BundleModule& module, std::string& error)
{
    IPluginFactory* factory = module.factory();
    if (!factory) {
        error = "GetPluginFactory returned no factory";
        return false;
    }
    // The && chain stops at the first false. The order matters: the controller comes from the
    // initialized component, connect needs both objects, and the state goes to the controller
    // last.
    return createComponent(*factory, error) && createController(*factory, error) && connect(error)
        && setHandler(error) && transferState(error);
}

bool PluginInstance::createComponent(IPluginFactory& factory, std::string& error)
{
    PClassInfo info {};
    bool found = false;
    // The first class whose category matches wins. strncmp is bounded by the field size because a
    // category that fills the whole field has no terminator.
    for (int32 i = 0; i < factory.countClasses() && !found; ++i)
        found = factory.getClassInfo(i, &info) == kResultOk
            && std::strncmp(info.category, kVstAudioEffectClass, PClassInfo::kCategorySize) == 0;
    if (!found) {
        error = std::string("the factory lists no \"") + kVstAudioEffectClass + "\" class";
        return false;
    }

    void* object = nullptr;
    const tresult created = factory.createInstance(info.cid, Vst::IComponent::iid, &object);
    if (created != kResultOk || !object) {
        error = "creating the component failed (" + resultName(created) + ")";
        return false;
    }
    // owned adopts the reference createInstance returned.
    audioComponent = owned(static_cast<Vst::IComponent*>(object));

    // The query holds its own reference to the same object and is empty when the component has no
    // IAudioProcessor.
    audioProcessor = FUnknownPtr<Vst::IAudioProcessor>(audioComponent);
    if (!audioProcessor) {
        error = "the component does not implement IAudioProcessor";
        return false;
    }
    // componentInitialized is set only on success, so a failed initialize is never followed by
    // terminate.
    const tresult initialized = audioComponent->initialize(&host);
    if (initialized != kResultOk) {
        error = "initializing the component failed (" + resultName(initialized) + ")";
        return false;
    }
    componentInitialized = true;
    return true;
}

bool PluginInstance::createController(IPluginFactory& factory, std::string& error)
{
    // A component that is its own controller is already initialized, so it is neither created nor
    // initialized again.
    editController = FUnknownPtr<Vst::IEditController>(audioComponent);
    if (editController) {
        singleComponent = true;
    } else {
        TUID controllerId {};
        const tresult named = audioComponent->getControllerClassId(controllerId);
        if (named != kResultOk) {
            error = "the component names no controller class (" + resultName(named) + ")";
            return false;
        }
        void* object = nullptr;
        const tresult created = factory.createInstance(controllerId, Vst::IEditController::iid, &object);
        if (created != kResultOk || !object) {
            error = "creating the controller " + classIdToHex(controllerId) + " failed (" + resultName(created) + ")";
            return false;
        }
        // owned adopts the reference createInstance returned.
        editController = owned(static_cast<Vst::IEditController*>(object));
        const tresult initialized = editController->initialize(&host);
        if (initialized != kResultOk) {
            error = "initializing the controller failed (" + resultName(initialized) + ")";
            return false;
        }
        controllerInitialized = true;
    }
    return true;
}

bool PluginInstance::connect(std::string& error)
{
    // One object plays both roles, so there is nothing to connect.
    if (singleComponent)
        return true;
    componentConnection = FUnknownPtr<Vst::IConnectionPoint>(audioComponent);
    controllerConnection = FUnknownPtr<Vst::IConnectionPoint>(editController);
    // Components without connection points do not talk to each other: nothing to connect.
    if (!componentConnection || !controllerConnection)
        return true;

    // Both directions are tried even when the first fails, so each flag reflects its own result
    // and the destructor disconnects exactly the links that were made.
    const tresult toController = componentConnection->connect(controllerConnection);
    componentConnected = toController == kResultOk;
    const tresult toComponent = controllerConnection->connect(componentConnection);
    controllerConnected = toComponent == kResultOk;
    if (!componentConnected || !controllerConnected) {
        error = "connecting component and controller failed (" + resultName(toController) + ", "
            + resultName(toComponent) + ")";
        return false;
    }
    return true;
}

bool PluginInstance::setHandler(std::string& error)
{
    // The component handler is passed by reference-counted pointer and stays owned by this
    // instance.
    const tresult handlerSet = editController->setComponentHandler(componentHandler);
    if (handlerSet != kResultOk) {
        error = "setting the component handler failed (" + resultName(handlerSet) + ")";
        return false;
    }
    return true;
}

bool PluginInstance::transferState(std::string& error)
{
    // The component's state is written to a memory stream and read back by the controller, so both
    // start from the same values.
    IPtr<MemoryStream> stream = owned(new MemoryStream);
    const tresult saved = audioComponent->getState(stream);
    if (saved != kResultOk) {
        error = "the component's getState failed (" + resultName(saved) + ")";
        return false;
    }
    // Writing leaves the stream positioned at its end; without rewinding, setComponentState would
    // read nothing.
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    const tresult loaded = editController->setComponentState(stream);
    if (loaded != kResultOk) {
        error = "the controller's setComponentState failed (" + resultName(loaded) + ")";
        return false;
    }
    return true;
}

} // namespace keltor::host
