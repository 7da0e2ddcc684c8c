// The processor's calls into the editor that the controller holds; they reach
// only an editor that has its frame (open), on the main thread.
#include "processor/EditorCalls.h"

#include "editor/GUIEditor.h"

namespace keltor {

void updateOpenEditorAfterBusChange(Steinberg::Vst::GUIEditor* editor)
{
    if (editor == nullptr || !editor->hasFrame())
        return;
    editor->removeInputSourceControl();
    editor->createInputSourceControl();
    editor->refreshStatusOverlay();
}

void updateOpenEditorStatus(Steinberg::Vst::GUIEditor* editor)
{
    if (editor == nullptr || !editor->hasFrame())
        return;
    editor->refreshStatusOverlay();
}

} // namespace keltor
