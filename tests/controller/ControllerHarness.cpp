/*
 * Builds a controller harness either from the built bundle's factory or in process, and both paths
 * end in one shared setUp. setUp takes the IUnitInfo and IConnectionPoint interfaces, initializes
 * the controller with the test host context, connects it both ways to the recording peer and
 * installs the recording component handler. The destructor undoes this in reverse: it disconnects,
 * terminates only if initialize succeeded, and releases the interface pointers. The module goes
 * last, after every pointer into the bundle's code is gone.
 */
#include "ControllerHarness.h"

#include "controller/KeltorController.h"
#include "host/Text.h"

#include "pluginterfaces/vst/ivstcomponent.h"

#include <cstring>

namespace keltor::test {

using namespace Steinberg;

// The peer and handler exist before any controller does, so setUp can hand them over; owned()
// adopts the reference each new returns.
ControllerHarness::ControllerHarness()
: recordingPeer(owned(new host::RecordingConnectionPeer)),
  componentHandler(owned(new host::RecordingComponentHandler))
{
}

ControllerHarness::~ControllerHarness()
{
    disconnect();
    // A factory that returns null after a failed setUp still runs this destructor through
    // unique_ptr, so terminate is guarded by whether initialize actually succeeded.
    if (initialized)
        editController->terminate();
    // The two extra interfaces belong to the same object as editController and are dropped first;
    // module is reset last so the bundle stays loaded while its objects are released.
    unitInfo.reset();
    controllerConnection.reset();
    editController.reset();
    recordingPeer.reset();
    componentHandler.reset();
    module.reset();
}

// Takes the first class whose category matches the component controller category. The result is
// null, with `error` set, when loading fails, there is no factory, creation fails, setUp fails or
// no class matches.
std::unique_ptr<ControllerHarness> ControllerHarness::fromBundle(std::string& error)
{
    std::unique_ptr<ControllerHarness> harness(new ControllerHarness);
    harness->module = host::BundleModule::load(KELTOR_BUNDLE_PATH, error);
    if (!harness->module)
        return nullptr;
    IPluginFactory* factory = harness->module->factory();
    if (factory == nullptr) {
        error = "the bundle returns no factory";
        return nullptr;
    }
    for (int32 index = 0; index < factory->countClasses(); ++index) {
        PClassInfo info{};
        // Classes whose info cannot be read, and processor or other classes, are skipped; the
        // compare is bounded by the fixed size of the category field.
        if (factory->getClassInfo(index, &info) != kResultOk
            || std::strncmp(info.category, kVstComponentControllerClass, PClassInfo::kCategorySize) != 0)
            continue;
        void* object = nullptr;
        const tresult created = factory->createInstance(info.cid, Vst::IEditController::iid, &object);
        if (created != kResultOk || object == nullptr) {
            error = "creating the controller failed (" + host::resultName(created) + ")";
            return nullptr;
        }
        // owned() adopts the reference createInstance handed out, so editController holds it from
        // here on.
        if (!harness->setUp(owned(static_cast<Vst::IEditController*>(object)), error))
            return nullptr;
        return harness;
    }
    error = "the factory lists no controller class";
    return nullptr;
}

std::unique_ptr<ControllerHarness> ControllerHarness::inProcess(std::string& error)
{
    std::unique_ptr<ControllerHarness> harness(new ControllerHarness);
    // The same pointer is kept as localController for local(), which the bundle path leaves null.
    auto* object = static_cast<Vst::IEditController*>(Vst::KeltorController::createInstance(nullptr));
    harness->localController = static_cast<Vst::KeltorController*>(object);
    if (!harness->setUp(owned(object), error))
        return nullptr;
    return harness;
}

bool ControllerHarness::setUp(IPtr<Vst::IEditController> created, std::string& error)
{
    editController = created;
    unitInfo = FUnknownPtr<Vst::IUnitInfo>(editController);
    controllerConnection = FUnknownPtr<Vst::IConnectionPoint>(editController);
    if (!unitInfo || !controllerConnection) {
        error = "the controller lacks IUnitInfo or IConnectionPoint";
        return false;
    }
    const tresult result = editController->initialize(&host);
    if (result != kResultOk) {
        error = "initialize failed (" + host::resultName(result) + ")";
        return false;
    }
    // Set only after a successful initialize, which is what the destructor checks before calling
    // terminate.
    initialized = true;
    connect();
    editController->setComponentHandler(componentHandler);
    return true;
}

void ControllerHarness::connect()
{
    if (connected)
        return;
    // connected becomes true only when both directions succeed; && skips the peer's side when the
    // controller's side fails.
    connected = controllerConnection->connect(recordingPeer) == kResultOk
        && recordingPeer->connect(controllerConnection) == kResultOk;
}

void ControllerHarness::disconnect()
{
    if (!connected)
        return;
    // Both sides are undone and the flag cleared, so a second disconnect() does nothing until
    // connect() runs again.
    controllerConnection->disconnect(recordingPeer);
    recordingPeer->disconnect(controllerConnection);
    connected = false;
}

std::vector<std::string> ControllerHarness::messageIds() const
{
    std::vector<std::string> ids;
    for (const host::RecordedMessage& message : recordingPeer->messages())
        ids.push_back(message.id);
    return ids;
}

} // namespace keltor::test
