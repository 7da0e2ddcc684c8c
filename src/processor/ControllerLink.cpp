/*
 * Keeps the processor's link to its edit controller. accept looks the controller up in
 * ControllerRegistry by address and serial. Every later call goes through get, which asks the
 * registry again and yields null once that controller is gone. The flag words, the component
 * handler and the open editors are reached only when get finds the controller live.
 */
#include "processor/ControllerLink.h"

#include "controller/Controller.h"
#include "controller/ControllerRegistry.h"
#include "processor/EditorCalls.h"

namespace keltor {

bool ControllerLink::accept(int64_t identity, int64_t controllerSerial)
{
    Steinberg::Vst::Controller* found = ControllerRegistry::find(identity, controllerSerial);
    if (found == nullptr) {
        return false;
    }
    // A controller that is already linked is kept as it is, so its flag-word pointers stay. A
    // different one first has the old link dropped, which takes back the old controller's
    // pointers.
    if (found != get()) {
        drop();
        controller = found;
        serial = controllerSerial;
    }
    // This is handed on every accepted call, including a repeat accept from the same controller.
    found->linkProcessorIdle(idle);
    return true;
}

void ControllerLink::drop()
{
    if (Steinberg::Vst::Controller* linked = get()) {
        linked->unlinkProcessorFlags(busFlags, statusFlags);
        linked->unlinkProcessorIdle(idle);
    }
    controller = nullptr;
    serial = 0;
}

Steinberg::Vst::Controller* ControllerLink::get() const
{
    return ControllerRegistry::contains(controller, serial) ? controller : nullptr;
}

void ControllerLink::handFlagWords() const
{
    if (Steinberg::Vst::Controller* linked = get()) {
        linked->linkProcessorFlags(busFlags, statusFlags);
    }
}

Steinberg::Vst::IComponentHandler* ControllerLink::componentHandler() const
{
    Steinberg::Vst::Controller* linked = get();
    return linked != nullptr ? linked->getComponentHandler() : nullptr;
}

void ControllerLink::refreshEditorAfterBusChange() const
{
    if (Steinberg::Vst::Controller* linked = get()) {
        for (Steinberg::Vst::GUIEditor* editor : linked->getEditors()) {
            updateOpenEditorAfterBusChange(editor);
        }
    }
}

void ControllerLink::refreshEditorStatus() const
{
    if (Steinberg::Vst::Controller* linked = get()) {
        for (Steinberg::Vst::GUIEditor* editor : linked->getEditors()) {
            updateOpenEditorStatus(editor);
        }
    }
}

} // namespace keltor
