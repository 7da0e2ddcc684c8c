// A small editor on the VSTGUIEditor base, for testing the base: a 200 × 100 frame
// with a panel, an on/off button (parameter 1), a knob (parameter 2), a value edit
// (parameter 2) and an option menu (parameter 1: "Off", "On"), reporting edits to its
// controller as an editor does.
#pragma once

#include "sdk/VSTGUIEditor.h"
#include "vstgui/vstgui.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

namespace keltor::test {

class TestController : public Steinberg::Vst::EditController {
public:
    TestController();
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;
};

class TestEditor : public Steinberg::Vst::VSTGUIEditor, public VSTGUI::IControlListener {
public:
    explicit TestEditor(Steinberg::Vst::EditController* controller);

    bool PLUGIN_API open(void* parent, const VSTGUI::PlatformType& platformType) override;
    void PLUGIN_API close() override;
    void valueChanged(VSTGUI::CControl* control) override;

    // Asks the host for the size of a zoom, as the editor's Zoom setting does; the view
    // and frame follow in onSize (at once without a plug frame or when the host refuses).
    void zoomTo(double zoom);
    // Takes the sizes of zooms 1 and 2 (the frame zooms with them); refuses any other.
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;

    VSTGUI::COnOffButton* button = nullptr;
    VSTGUI::CKnob* knob = nullptr;
    VSTGUI::CTextEdit* edit = nullptr;
    VSTGUI::COptionMenu* menu = nullptr;
    int opens = 0;
    int closes = 0;
};

} // namespace keltor::test
