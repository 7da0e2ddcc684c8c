// The root view: lies in the host's X11 window (an xcb child window) or, opened
// without a parent, offscreen. Scales drawing and mouse coordinates by its zoom,
// shows tooltips after their delay, and draws popups (option menus) above its views.
//
// Coordinates: views use the unzoomed editor coordinates; the frame's own view size
// and the platform* event entry points use window pixels (unzoomed × zoom).
#pragma once

#include "vstgui/CViewContainer.h"
#include "vstgui/VSTGUIEditorInterface.h"

#include <functional>
#include <memory>
#include <string>

namespace VSTGUI {

class COptionMenu;

class CFrame : public CViewContainer {
public:
    CFrame(const CRect& size, VSTGUIEditorInterface* editor);

    // Opens the frame in `parent`, an X11 window id (cast to a pointer); with a null
    // parent, or when no X server can be reached, the frame stays offscreen.
    bool open(void* parent, const PlatformType& platformType = PlatformType::kDefaultNative,
              IPlatformFrameConfig* config = nullptr);
    // Removes every view, closes the window and drops the caller's reference.
    void close();
    bool isOpen() const { return opened; }
    bool isOffscreen() const;

    VSTGUIEditorInterface* getEditor() const { return editor; }
    void beginEdit(int32_t index);
    void endEdit(int32_t index);
    int32_t getKnobMode() const;

    bool setZoom(double zoomFactor);
    double getZoom() const { return zoom; }

    void enableTooltips(bool state, uint32_t delayTimeInMs = 1000);
    bool tooltipsEnabled() const { return tooltipsOn; }
    uint32_t getTooltipDelay() const { return tooltipDelay; }
    // The text of the tooltip on display, "" when none is.
    std::string getShownTooltip() const;

    // Called by a view being removed from the tree: the frame forgets its hover,
    // focus and popup references into it.
    void onViewRemoved(CView* view);

    bool setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }

    // Asks the system clipboard for its text for `view` (on screen only: offscreen there
    // is no clipboard). The text comes later, to the view's onClipboardText, if the view
    // still has the focus then.
    void requestClipboardText(CView* view);
    // The platform's answer to requestClipboardText.
    void platformOnClipboardText(const std::string& text);

    // Redraws what is dirty (on screen) and runs the editor's idle work.
    void idle();
    // Whether something changed since the frame was last drawn.
    bool isRedrawPending() const { return needsRedraw; }
    // Moves the frame's clock on (tooltip delays), then idles.
    void advanceTime(uint32_t milliseconds);
    uint64_t getTime() const { return nowMs; }

    // Event entry points, in window pixels.
    CMouseEventResult platformOnMouseDown(CPoint& where, const CButtonState& buttons);
    CMouseEventResult platformOnMouseMoved(CPoint& where, const CButtonState& buttons);
    CMouseEventResult platformOnMouseUp(CPoint& where, const CButtonState& buttons);
    bool platformOnMouseWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                              const CButtonState& buttons);
    void platformOnMouseExited();
    bool platformOnKeyDown(VstKeyCode& keyCode);
    // A key released: the focus view's onKeyUp; true when it used the key.
    bool platformOnKeyUp(VstKeyCode& keyCode);
    // Where the mouse was last seen (a press, move or release), in window pixels at
    // the current zoom; false while no mouse event has come.
    bool getLastMousePosition(CPoint& where) const;

    // Draws the whole frame (views, popups, tooltip) at window size into a PNG file.
    bool renderToPng(const std::string& path);
    // The view tree, one line per view, children indented under their container;
    // then the open popup menus and the shown tooltip.
    std::string dumpTree() const;

    // The X connection while the frame is on screen: its file descriptor (-1 offscreen),
    // the handler to call when it is readable, and the frame's window id (0 offscreen).
    int getPlatformFileDescriptor() const;
    void handlePlatformEvents();
    uint32_t getPlatformWindow() const;

    // Option-menu popups (see COptionMenu::popup): shows `menu` with its top-left at
    // `where` (unzoomed frame coordinates); `onChoice` runs with the chosen menu and
    // index, or with (nullptr, -1) when the popup closes without a choice. The popup
    // takes the pointer: a drag in progress is cancelled.
    using PopupChoice = std::function<void(COptionMenu* menu, int32_t index)>;
    void showPopupMenu(COptionMenu* menu, const CPoint& where, PopupChoice onChoice);
    void closePopupMenu();
    bool isPopupMenuOpen() const;

    // Zoomed size (window pixels).
    void setViewSize(const CRect& rect, bool invalidate = true) override;
    void setDirty(bool state = true) override;
    void invalid() override;
    void invalidRect(const CRect& rect) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    void draw(CDrawContext* context) override;

    // Draws views, popups and tooltip into `context` (user space: unzoomed coordinates).
    void drawAll(CDrawContext* context);

    struct Platform;
    struct Popup;
    // The open popup (null when none); its levels lie in unzoomed frame coordinates.
    const Popup* getPopupState() const { return popup.get(); }

protected:
    ~CFrame() override;

private:
    // Closes the open popup, then tells its caller the choice (menu and index, or
    // nullptr and -1); the frame stays alive through the call.
    void closePopupWithChoice(COptionMenu* menu, int32_t index);
    void updateTooltip();
    // Hides the shown tooltip and restarts the delay; with `untilMoved` (a click, a
    // drag, a popup) no tooltip shows until the pointer has moved again.
    void hideTooltip(bool untilMoved = false);
    // A pointer move at `point` (unzoomed) outside any popup: what lies under it and
    // whether a tooltip may start its delay again.
    void tooltipPointerMoved(const CPoint& point);
    void rememberMousePosition(const CPoint& point);

    VSTGUIEditorInterface* editor;
    CRect unzoomedSize;
    double zoom = 1.0;
    bool opened = false;
    bool tooltipsOn = false;
    uint32_t tooltipDelay = 1000;
    uint64_t nowMs = 0;
    CView* focusView = nullptr;
    CView* clipboardView = nullptr;
    CView* hoverView = nullptr;
    CPoint hoverPoint;
    uint64_t hoverSince = 0;
    bool tooltipWaitsForMove = false;
    std::string shownTooltip;
    CPoint tooltipPoint;
    bool mouseDown = false;
    // The last mouse position seen, unzoomed (for wheel steps that come without one).
    CPoint lastMousePoint;
    bool mousePositionKnown = false;
    bool needsRedraw = true;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<Popup> popup;
};

} // namespace VSTGUI
