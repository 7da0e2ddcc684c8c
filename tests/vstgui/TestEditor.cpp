/*
 * Supplies a controller and an editor for exercising the VSTGUIEditor base from tests.
 * TestController registers a toggle at id 1 and a continuous parameter at id 2, and it builds a
 * TestEditor only when asked for the view named "editor". On open, TestEditor builds a 200 × 100
 * frame whose controls take their start values from the controller; every control lists the editor
 * as its listener, so valueChanged writes each edit back to the controller under the control's
 * tag. zoomTo asks the host for a new size and falls back to onSize, which takes only the zoom 1
 * and zoom 2 sizes and sets the frame's zoom to match. close drops the frame and clears the
 * control pointers, and opens and closes count the calls.
 */
#include "TestEditor.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace keltor::test {

using namespace Steinberg;
using namespace VSTGUI;

TestController::TestController()
{
    // Bypass is id 1 with one step (a toggle) and default 0; Gain is id 2 in dB, continuous (0
    // steps), with default 0.5.
    parameters.addParameter(STR16("Bypass"), nullptr, 1, 0, Vst::ParameterInfo::kCanAutomate, 1);
    parameters.addParameter(STR16("Gain"), STR16("dB"), 0, 0.5, Vst::ParameterInfo::kCanAutomate, 2);
}

IPlugView* PLUGIN_API TestController::createView(FIDString name)
{
    // Checks name for null before strcmp; any other name gets no view.
    if (name && std::strcmp(name, "editor") == 0)
        return new TestEditor(this);
    return nullptr;
}

TestEditor::TestEditor(Vst::EditController* controller) : VSTGUIEditor(controller)
{
    // Starts at the zoom 1 size, which onSize accepts.
    ViewRect size(0, 0, 200, 100);
    setRect(size);
}

bool PLUGIN_API TestEditor::open(void* parent, const PlatformType& platformType)
{
    ++opens;
    // The frame is given this editor, through which gestures and edits reach the controller.
    frame = new CFrame(CRect(0, 0, 200, 100), this);
    frame->open(parent);
    auto* panel = new CViewContainer(CRect(0, 0, 200, 100));
    panel->setBackgroundColor(CColor(20, 90, 40, 255));
    frame->addView(panel);
    button = new COnOffButton(CRect(20, 20, 60, 40), this, 1);
    // Controls start from the controller's current normalized values, so a reopened editor shows
    // what was edited before.
    button->setValueNormalized(static_cast<float>(controller->getParamNormalized(1)));
    button->setTooltipText("Bypass");
    frame->addView(button);
    knob = new CKnob(CRect(100, 20, 160, 80), this, 2, nullptr, nullptr);
    knob->setValueNormalized(static_cast<float>(controller->getParamNormalized(2)));
    frame->addView(knob);
    edit = new CTextEdit(CRect(20, 60, 70, 80), this, 2, "");
    // Reads the typed number and scales it by 0.1 with no clamping, so "5" gives 0.5 and "20"
    // gives 2.
    edit->setStringToValueFunction([](UTF8StringPtr text, float& value, CTextEdit*) {
        value = std::strtof(text, nullptr) * 0.1f;
        return true;
    });
    frame->addView(edit);
    // Shares parameter 1 with the button; with two entries a normalized 0 or 1 selects "Off" or
    // "On".
    menu = new COptionMenu(CRect(120, 82, 190, 98), this, 1);
    menu->addEntry("Off");
    menu->addEntry("On");
    menu->setStyle(kCheckStyle);
    menu->setValueNormalized(static_cast<float>(controller->getParamNormalized(1)));
    frame->addView(menu);
    frame->enableTooltips(true, 1000);
    return true;
}

void PLUGIN_API TestEditor::close()
{
    ++closes;
    // Checks frame for null so that calling close without a successful open, or calling it twice,
    // does nothing more than count. The control pointers are cleared too, because they referred to
    // views the frame held.
    if (frame) {
        frame->forget();
        frame = nullptr;
    }
    button = nullptr;
    knob = nullptr;
    edit = nullptr;
    menu = nullptr;
}

void TestEditor::valueChanged(CControl* control)
{
    if (!control)
        return;
    // The control's tag is used as the parameter id. setParamNormalized updates the controller's
    // own value and performEdit passes the edit on, both with the same normalized value.
    const auto tag = static_cast<Vst::ParamID>(control->getTag());
    controller->setParamNormalized(tag, control->getValueNormalized());
    controller->performEdit(tag, control->getValueNormalized());
}

void TestEditor::zoomTo(double zoom)
{
    ViewRect size(0, 0, static_cast<int32>(200 * zoom), static_cast<int32>(100 * zoom));
    // When the host accepts the new size, nothing more is done here; otherwise onSize is applied
    // at once. A zoom such as 1.5 asks for 300 × 150, which onSize then refuses.
    if (plugFrame && plugFrame->resizeView(this, &size) == kResultTrue)
        return;
    onSize(&size);
}

tresult PLUGIN_API TestEditor::onSize(ViewRect* newSize)
{
    if (!newSize)
        return kInvalidArgument;
    // Only width and height are compared, not the offset: 400 × 200 matches zoom 2 and sets the
    // frame to 2.0.
    for (const double zoom : {1.0, 2.0}) {
        const ViewRect drawn(0, 0, static_cast<int32>(200 * zoom), static_cast<int32>(100 * zoom));
        if (newSize->getWidth() == drawn.getWidth() && newSize->getHeight() == drawn.getHeight()) {
            setRect(*newSize);
            if (frame)
                frame->setZoom(zoom);
            return kResultTrue;
        }
    }
    return kResultFalse;
}

} // namespace keltor::test
