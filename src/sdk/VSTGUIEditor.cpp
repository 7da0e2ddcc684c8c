/*
 * Connects the host's IPlugView calls to a toolkit frame that the subclass's open() builds.
 * openView opens the editor and adopts the frame's size, asking the plug frame to resize when the
 * size differs. It then registers an idle timer and the frame's descriptor handler on the run loop
 * that setFrame obtained; closeView and the destructor take them off again. Three helper objects
 * are created in the constructor and deleted in the destructor. IdleTimer and EventHandler forward
 * run-loop callbacks. Probe answers IEditorProbe by driving the frame directly with mouse, key,
 * time and render calls.
 */
#include "sdk/VSTGUIEditor.h"

#include "sdk/KeyMessage.h"

#include "vstgui/CButtonState.h"
#include "vstgui/CFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace Steinberg::Vst {

namespace {

// The base of the idle timer and the X connection's handler, registered on the host's
// run loop. Not reference counted on their own: they live as long as the view, which
// unregisters them before it goes, so the run loop's references need not keep the view
// alive (a host that releases the view without removing it still frees it).
template <class Interface>
class RunLoopHandler : public Interface {
public:
    // FUnknown and the interface's own iid both hand out this same pointer.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, FUnknown::iid, Interface)
        QUERY_INTERFACE(iid, obj, Interface::iid, Interface)
        *obj = nullptr;
        return kNoInterface;
    }
    // The count is fixed at 1, so the run loop's addRef and release never free the handler; the
    // editor's destructor deletes it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

} // namespace

class VSTGUIEditor::IdleTimer final : public RunLoopHandler<Linux::ITimerHandler> {
public:
    explicit IdleTimer(VSTGUIEditor& editor) : editor(editor) {}
    void PLUGIN_API onTimer() override { editor.onIdle(); }

private:
    VSTGUIEditor& editor;
};

class VSTGUIEditor::EventHandler final : public RunLoopHandler<Linux::IEventHandler> {
public:
    explicit EventHandler(VSTGUIEditor& editor) : editor(editor) {}
    // The descriptor is not needed, because this handler is only ever registered for the frame's
    // single descriptor.
    void PLUGIN_API onFDIsSet(Linux::FileDescriptor fd) override { editor.onPlatformEvents(); }

private:
    VSTGUIEditor& editor;
};

class VSTGUIEditor::Probe final : public Keltor::IEditorProbe {
public:
    explicit Probe(VSTGUIEditor& editor) : editor(editor) {}

    tresult PLUGIN_API openOffscreen() override
    {
        // Refused while the view is open, attached or offscreen, so only one frame exists at a
        // time.
        if (editor.opened)
            return kResultFalse;
        // With a null parent, openView neither asks the plug frame to resize nor registers on the
        // run loop, so time only moves through advanceTime.
        return editor.openView(nullptr) ? kResultOk : kResultFalse;
    }
    tresult PLUGIN_API closeOffscreen() override
    {
        if (!editor.opened)
            return kResultFalse;
        editor.closeView();
        return kResultOk;
    }
    tresult PLUGIN_API renderPng(const char* path) override
    {
        VSTGUI::CFrame* frame = editor.getFrame();
        if (!frame || !path)
            return kResultFalse;
        return frame->renderToPng(path) ? kResultOk : kResultFalse;
    }
    int32 PLUGIN_API mouseDown(double x, double y, int32 buttons) override
    {
        // Returns the frame's mouse result as an int32, or -1 when no frame exists.
        return mouseEvent(&VSTGUI::CFrame::platformOnMouseDown, x, y, buttons);
    }
    int32 PLUGIN_API mouseMoved(double x, double y, int32 buttons) override
    {
        return mouseEvent(&VSTGUI::CFrame::platformOnMouseMoved, x, y, buttons);
    }
    int32 PLUGIN_API mouseUp(double x, double y, int32 buttons) override
    {
        return mouseEvent(&VSTGUI::CFrame::platformOnMouseUp, x, y, buttons);
    }
    TBool PLUGIN_API mouseWheel(double x, double y, float distance, int32 buttons) override
    {
        VSTGUI::CFrame* frame = editor.getFrame();
        if (!frame)
            return false;
        // The wheel acts at the given point and always on the Y axis.
        return frame->platformOnMouseWheel(VSTGUI::CPoint(x, y), VSTGUI::kMouseWheelAxisY, distance,
                                           VSTGUI::CButtonState(buttons));
    }
    TBool PLUGIN_API keyText(const char* utf8) override
    {
        if (!utf8 || !editor.getFrame())
            return false;
        // Sends each decoded code point as its own key-down and returns true only if every one was
        // used. The frame is looked up again for each character, and the loop ends once there is
        // none.
        bool allUsed = true;
        const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
        while (*bytes && editor.getFrame()) {
            int32_t codePoint = *bytes;
            // The lead byte gives the number of continuation bytes, and the mask keeps its payload
            // bits. For C3 A9: extra is 1, the mask is 0x1F and keeps 3, then (3<<6)|0x29 gives
            // 0xE9.
            int extra = codePoint >= 0xF0 ? 3 : codePoint >= 0xE0 ? 2 : codePoint >= 0xC0 ? 1 : 0;
            if (extra > 0)
                codePoint &= (0x3F >> extra);
            ++bytes;
            // Takes continuation bytes only while they have the form 10xxxxxx. The first byte that
            // does not is read as the next lead byte.
            for (; extra > 0 && (*bytes & 0xC0) == 0x80; --extra, ++bytes)
                codePoint = (codePoint << 6) | (*bytes & 0x3F);
            VSTGUI::VstKeyCode key;
            key.character = codePoint;
            // Space also carries VKEY_SPACE, the same as translateKeyMessage gives for the space
            // bar.
            if (codePoint == ' ')
                key.virt = VSTGUI::VKEY_SPACE;
            // The call comes before && allUsed, so later characters are still delivered after one
            // is refused.
            allUsed = editor.getFrame()->platformOnKeyDown(key) && allUsed;
        }
        return allUsed;
    }
    TBool PLUGIN_API keyVirtual(int32 virtualKey, int32 modifiers) override
    {
        VSTGUI::CFrame* frame = editor.getFrame();
        if (!frame)
            return false;
        VSTGUI::VstKeyCode key;
        // Both values are cut to 8 bits, which is all VstKeyCode holds.
        key.virt = static_cast<uint8_t>(virtualKey);
        key.modifier = static_cast<uint8_t>(modifiers);
        return frame->platformOnKeyDown(key);
    }
    tresult PLUGIN_API advanceTime(uint32 milliseconds) override
    {
        if (!editor.getFrame())
            return kResultFalse;
        // Advances in slices of idleRate milliseconds, at least 1. With idleRate 100 and 250 ms
        // requested, the frame steps 100, 100, then 50.
        const uint32 step = static_cast<uint32>(std::max(1, editor.idleRate));
        for (uint32 elapsed = 0; elapsed < milliseconds && editor.getFrame(); elapsed += step)
            editor.getFrame()->advanceTime(std::min(step, milliseconds - elapsed));
        return kResultOk;
    }
    int32 PLUGIN_API dumpTree(char* buffer, int32 size) override
    {
        VSTGUI::CFrame* frame = editor.getFrame();
        const std::string dump = frame ? frame->dumpTree() : std::string();
        if (buffer && size > 0) {
            // Copies at most size-1 bytes plus the terminator but returns the full length, so a
            // caller can size a buffer and ask again. A 10-byte dump into size 4 copies 3 bytes
            // and returns 10.
            const size_t copied = std::min(dump.size(), static_cast<size_t>(size - 1));
            std::memcpy(buffer, dump.data(), copied);
            buffer[copied] = 0;
        }
        return static_cast<int32>(dump.size());
    }
    double PLUGIN_API getZoom() override
    {
        VSTGUI::CFrame* frame = editor.getFrame();
        // 0.0 stands for no frame.
        return frame ? frame->getZoom() : 0.0;
    }
    TBool PLUGIN_API keyCharacter(uint32 codePoint, int32 modifiers) override
    {
        VSTGUI::CFrame* frame = editor.getFrame();
        // Rejects 0 and values above U+10FFFF, the last Unicode code point.
        if (!frame || codePoint == 0 || codePoint > 0x10FFFF)
            return false;
        VSTGUI::VstKeyCode key;
        key.character = static_cast<int32_t>(codePoint);
        if (codePoint == ' ')
            key.virt = VSTGUI::VKEY_SPACE;
        key.modifier = static_cast<uint8_t>(modifiers);
        return frame->platformOnKeyDown(key);
    }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        // The probe shares the view's identity and count, so queries and releases made through it
        // act on the view itself.
        return editor.queryInterface(iid, obj);
    }
    uint32 PLUGIN_API addRef() override { return editor.addRef(); }
    uint32 PLUGIN_API release() override { return editor.release(); }

private:
    using FrameMouseHandler = VSTGUI::CMouseEventResult (VSTGUI::CFrame::*)(VSTGUI::CPoint&,
                                                                            const VSTGUI::CButtonState&);

    // Hands a mouse event to the frame; -1 while the view is closed.
    int32 mouseEvent(FrameMouseHandler handler, double x, double y, int32 buttons)
    {
        VSTGUI::CFrame* frame = editor.getFrame();
        if (!frame)
            return -1;
        VSTGUI::CPoint where(x, y);
        // The point is a local because the frame's handler takes a non-const reference.
        return (frame->*handler)(where, VSTGUI::CButtonState(buttons));
    }

    VSTGUIEditor& editor;
};

// The helpers are made once here, so their addresses stay fixed across every run-loop
// registration.
VSTGUIEditor::VSTGUIEditor(void* controller, ViewRect* size)
    : EditorView(static_cast<EditController*>(controller), size), idleTimer(new IdleTimer(*this)),
      eventHandler(new EventHandler(*this)), probe(new Probe(*this))
{
}

VSTGUIEditor::~VSTGUIEditor()
{
    // A host that releases the view without removing it first: drop the frame and the
    // run-loop registrations here (the views call nothing of the editor as they go).
    if (runLoop) {
        // Unregisters before dropping the reference that setFrame's queryInterface added.
        leaveRunLoop();
        runLoop->release();
    }
    if (frame) {
        // Drops the view's reference on a frame that close() never released.
        frame->forget();
        frame = nullptr;
    }
    // Deleted only after leaving the run loop, so the loop no longer names them.
    delete probe;
    delete eventHandler;
    delete idleTimer;
}

tresult PLUGIN_API VSTGUIEditor::queryInterface(const TUID iid, void** obj)
{
    // Adds a reference to the view rather than to the probe, because the probe forwards addRef and
    // release to the view. Every other iid goes to EditorView.
    if (FUnknownPrivate::iidEqual(iid, Keltor::IEditorProbe::iid)) {
        addRef();
        *obj = probe;
        return kResultOk;
    }
    return EditorView::queryInterface(iid, obj);
}

tresult PLUGIN_API VSTGUIEditor::isPlatformTypeSupported(FIDString type)
{
    if (type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0)
        return kResultTrue;
    return kResultFalse;
}

tresult PLUGIN_API VSTGUIEditor::attached(void* parent, FIDString type)
{
    // A second attach, a null parent or any type other than the X11 window ID is refused before
    // anything opens.
    if (opened || !parent || isPlatformTypeSupported(type) != kResultTrue)
        return kResultFalse;
    if (!openView(parent))
        return kResultFalse;
    // The base call runs only once the frame exists; a failed open never reaches it.
    return EditorView::attached(parent, type);
}

tresult PLUGIN_API VSTGUIEditor::removed()
{
    if (!opened)
        return kResultOk;
    // Closes the frame before the base records the removal.
    closeView();
    return EditorView::removed();
}

tresult PLUGIN_API VSTGUIEditor::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
    VSTGUI::VstKeyCode translated;
    // Fails without a frame, and for keys that translateKeyMessage cannot map, such as function
    // keys.
    if (!frame || !translateKeyMessage(key, keyCode, modifiers, translated))
        return kResultFalse;
    return frame->platformOnKeyDown(translated) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API VSTGUIEditor::onKeyUp(char16 key, int16 keyCode, int16 modifiers)
{
    VSTGUI::VstKeyCode translated;
    if (!frame || !translateKeyMessage(key, keyCode, modifiers, translated))
        return kResultFalse;
    return frame->platformOnKeyUp(translated) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API VSTGUIEditor::onWheel(float distance)
{
    VSTGUI::CPoint where;
    // The wheel goes to the last mouse position; without one, the step is refused.
    if (!frame || !frame->getLastMousePosition(where))
        return kResultFalse;
    const bool used = frame->platformOnMouseWheel(where, VSTGUI::kMouseWheelAxisY, distance, VSTGUI::CButtonState(0));
    return used ? kResultTrue : kResultFalse;
}

bool VSTGUIEditor::openView(void* parent)
{
    // Keep the view alive while the editor builds (a plug frame may call back into it).
    addRef();
    const bool result = open(parent);
    // Counts as open only if open() returned true and also set a frame.
    opened = result && frame;
    if (opened) {
        const VSTGUI::CRect& size = frame->getViewSize();
        // Rounds the frame's size, so 399.6 x 300.2 becomes 400 x 300.
        ViewRect framed(0, 0, static_cast<int32>(std::lround(size.getWidth())),
                        static_cast<int32>(std::lround(size.getHeight())));
        if (framed.getWidth() != rect.getWidth() || framed.getHeight() != rect.getHeight()) {
            // Asked while getSize still reports the old size, as hosts expect.
            if (plugFrame && parent) {
                ViewRect requested = framed;
                plugFrame->resizeView(this, &requested);
            }
            // Updated after resizeView, so getSize reports the old size during the request.
            rect = framed;
        }
        if (parent && runLoop) {
            // Records each registration's success, so leaveRunLoop removes only what was actually
            // registered.
            timerRegistered = runLoop->registerTimer(idleTimer, static_cast<Linux::TimerInterval>(idleRate)) == kResultOk;
            const int fd = frame->getPlatformFileDescriptor();
            // A negative descriptor means the frame has no connection to watch.
            if (fd >= 0)
                handlerRegistered = runLoop->registerEventHandler(eventHandler, fd) == kResultOk;
        }
    }
    release();
    return opened;
}

void VSTGUIEditor::closeView()
{
    // Leaves the run loop before close(), so no timer or event callback reaches the frame as
    // close() releases it.
    leaveRunLoop();
    opened = false;
    close();
}

void VSTGUIEditor::leaveRunLoop()
{
    if (runLoop) {
        if (timerRegistered)
            runLoop->unregisterTimer(idleTimer);
        if (handlerRegistered)
            runLoop->unregisterEventHandler(eventHandler);
    }
    // Both flags are cleared even without a run loop, so a later open starts fresh.
    timerRegistered = false;
    handlerRegistered = false;
}

void VSTGUIEditor::onIdle()
{
    // Advances by the same interval the timer fires at, at least 1 ms.
    if (frame)
        frame->advanceTime(static_cast<uint32_t>(std::max(1, idleRate)));
    doIdleStuff();
}

void VSTGUIEditor::onPlatformEvents()
{
    if (frame)
        frame->handlePlatformEvents();
}

tresult PLUGIN_API VSTGUIEditor::onSize(ViewRect* newSize)
{
    if (!newSize)
        return kInvalidArgument;
    // Stores the host's size unchecked; checkSizeConstraint later offers only this rect.
    rect = *newSize;
    return kResultTrue;
}

tresult PLUGIN_API VSTGUIEditor::setFrame(IPlugFrame* newFrame)
{
    // Registrations on the old loop are removed before it is released; they are not moved to the
    // new one.
    if (runLoop && opened)
        leaveRunLoop();
    if (runLoop)
        runLoop->release();
    runLoop = nullptr;
    plugFrame = newFrame;
    if (newFrame) {
        void* loop = nullptr;
        // The reference this query adds is held until the next setFrame or the destructor.
        if (newFrame->queryInterface(Linux::IRunLoop::iid, &loop) == kResultOk && loop)
            runLoop = static_cast<Linux::IRunLoop*>(loop);
    }
    return kResultTrue;
}

tresult PLUGIN_API VSTGUIEditor::checkSizeConstraint(ViewRect* size)
{
    // The size follows the editor's zoom only: any asked size becomes the current one.
    if (!size)
        return kInvalidArgument;
    *size = rect;
    // Asking for 800 x 600 while rect is 400 x 300 leaves 400 x 300.
    return kResultTrue;
}

// Negative indices are dropped before the cast, so -1 never becomes a large unsigned ParamID.
void VSTGUIEditor::beginEdit(int32_t index)
{
    // Only the controller's parameters reach the host (a menu without a tag has none).
    if (controller && index >= 0 && controller->getParameterObject(static_cast<ParamID>(index)))
        controller->beginEdit(static_cast<ParamID>(index));
}

void VSTGUIEditor::endEdit(int32_t index)
{
    if (controller && index >= 0 && controller->getParameterObject(static_cast<ParamID>(index)))
        controller->endEdit(static_cast<ParamID>(index));
}

int32_t VSTGUIEditor::getKnobMode() const
{
    // Any mode besides the three listed falls back to linear.
    switch (EditController::getHostKnobMode()) {
    case Vst::kCircularMode: return VSTGUI::kCircularMode;
    case Vst::kRelativCircularMode: return VSTGUI::kRelativCircularMode;
    case Vst::kLinearMode: return VSTGUI::kLinearMode;
    default: return VSTGUI::kLinearMode;
    }
}

} // namespace Steinberg::Vst
