// No editor class is built yet, so no editor can be open: these calls find
// nothing to update. They are the one place that will call the editor's
// removeInputSourceControl, createInputSourceControl and refreshStatusOverlay.
#include "processor/EditorCalls.h"

namespace keltor {

void updateOpenEditorAfterBusChange(Steinberg::Vst::GUIEditor* editor)
{
    static_cast<void>(editor);
}

void updateOpenEditorStatus(Steinberg::Vst::GUIEditor* editor)
{
    static_cast<void>(editor);
}

} // namespace keltor
