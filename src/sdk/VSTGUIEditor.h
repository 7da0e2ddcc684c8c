// Steinberg::Vst::VSTGUIEditor: the host-facing view of a toolkit editor. The host
// attaches it to an X11 window ("X11EmbedWindowID"); it then opens the editor (open,
// implemented by the editor, which builds the VSTGUI::CFrame), and registers a 100 ms
// idle timer and the frame's X connection on the IRunLoop the plug frame offers; removed()
// undoes both and closes the editor (a drag in progress ends there). Keys and wheel
// steps the host passes through IPlugView go to the frame. Controls' gestures reach the
// controller as beginEdit/endEdit; the knob mode is the host's (IEditController2::setKnobMode).
// The view also answers Keltor::IEditorProbe (offscreen use by tests).
#pragma once

#include "sdk/EditorProbe.h"
#include "vstgui/CFrame.h"
#include "vstgui/VSTGUIEditorInterface.h"

#include "pluginterfaces/gui/iplugview.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace Steinberg::Vst {

class VSTGUIEditor : public EditorView, public VSTGUI::VSTGUIEditorInterface {
public:
    // `controller` is the EditController the view edits (held for the view's life).
    VSTGUIEditor(void* controller, ViewRect* size = nullptr);
    ~VSTGUIEditor() override;

    // Builds the frame in `parent` (null: offscreen); called by attached().
    virtual bool PLUGIN_API open(void* parent,
                                 const VSTGUI::PlatformType& platformType = VSTGUI::PlatformType::kDefaultNative) = 0;
    // Releases the frame; called by removed().
    virtual void PLUGIN_API close() = 0;

    // Interval of the idle timer (100 ms unless set before attaching).
    void setIdleRate(int32 milliseconds) { idleRate = milliseconds; }
    int32 getIdleRate() const { return idleRate; }

    // VSTGUIEditorInterface: gestures go to the controller (only for its parameters).
    void beginEdit(int32_t index) override;
    void endEdit(int32_t index) override;
    // VSTGUI::CKnobMode of the host's knob mode.
    int32_t getKnobMode() const override;
    void doIdleStuff() override {}

    // IPlugView
    tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override;
    tresult PLUGIN_API attached(void* parent, FIDString type) override;
    // kResultOk also for a view that was never attached (nothing to undo).
    tresult PLUGIN_API removed() override;
    // Keys and wheel steps the host passes: to the frame (the focus view, an open
    // popup; the wheel to the view under the last mouse position). kResultTrue when
    // a view used them, else kResultFalse.
    tresult PLUGIN_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) override;
    tresult PLUGIN_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) override;
    tresult PLUGIN_API onWheel(float distance) override;
    tresult PLUGIN_API onSize(ViewRect* newSize) override;
    tresult PLUGIN_API setFrame(IPlugFrame* frame) override;
    tresult PLUGIN_API canResize() override { return kResultFalse; }
    tresult PLUGIN_API checkSizeConstraint(ViewRect* rect) override;

    // The host's plug frame (null when none was given) and the run loop it offers.
    IPlugFrame* getPlugFrame() const { return plugFrame; }
    Linux::IRunLoop* getRunLoop() const { return runLoop; }
    bool isOpen() const { return opened; }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return EditorView::addRef(); }
    uint32 PLUGIN_API release() override { return EditorView::release(); }

private:
    class IdleTimer;
    class EventHandler;
    class Probe;
    friend class Probe;

    void onIdle();
    void onPlatformEvents();
    bool openView(void* parent);
    void closeView();
    // Takes the idle timer and the X connection's handler off the run loop, where registered.
    void leaveRunLoop();

    int32 idleRate = 100;
    bool opened = false;
    Linux::IRunLoop* runLoop = nullptr;
    IdleTimer* idleTimer;
    EventHandler* eventHandler;
    Probe* probe;
    bool timerRegistered = false;
    bool handlerRegistered = false;
};

} // namespace Steinberg::Vst
