// The processor's calls into an open editor, kept apart so that the processor
// does not depend on the editor's classes. An editor is open when it has its
// view frame; a null or closed editor is left alone.
#pragma once

namespace Steinberg::Vst {
class GUIEditor;
}

namespace keltor {

// After a bus arrangement: the input-source control is removed and made anew
// from the bus flags, then the status overlay is refreshed.
void updateOpenEditorAfterBusChange(Steinberg::Vst::GUIEditor* editor);
// After the supported-rate status changed: the status overlay is refreshed.
void updateOpenEditorStatus(Steinberg::Vst::GUIEditor* editor);

} // namespace keltor
