/*
 * Runs the root of the view tree. It routes platform mouse, wheel and key events into the views
 * after dividing out the zoom, owns the open popup menu and the tooltip state, and paints the
 * whole tree into a cairo context. Zoom works by scaling unzoomedSize, which stays in the views'
 * own units. Time moves only through advanceTime, which updates tooltips and then runs idle.
 * Around each dispatch into views the frame takes an extra reference with remember and drops it
 * with forget, and onViewRemoved clears the frame's pointers into a subtree as it leaves.
 */
#include "vstgui/CFrame.h"

#include "vstgui/CBitmap.h"
#include "vstgui/CDrawContext.h"
#include "vstgui/FrameInternals.h"
#include "vstgui/TreeDump.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <sstream>

namespace VSTGUI {
namespace {

bool isWithin(const CView* view, const CView* ancestor)
{
    // Also true when view is ancestor itself.
    for (const CView* v = view; v; v = v->getParentView()) {
        if (v == ancestor)
            return true;
    }
    return false;
}

// The topmost visible, mouse-enabled view under `where` (the container's parent
// coordinates), looking into containers.
CView* viewUnder(const CViewContainer& container, const CPoint& where)
{
    CPoint local = where;
    // Children's rects are in the container's coordinates, so the point is first shifted by the
    // container's own origin.
    local.offset(-container.getViewSize().left, -container.getViewSize().top);
    const auto& children = container.getChildren();
    // Walks in reverse, so a later child wins over an earlier one at the same point.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        CView* view = *child;
        if (!view->isVisible() || !view->getMouseEnabled() || !view->getViewSize().pointInside(local))
            continue;
        if (const auto* inner = dynamic_cast<const CViewContainer*>(view)) {
            // A container with no matching child under the point is itself the result.
            if (CView* deeper = viewUnder(*inner, local))
                return deeper;
        }
        return view;
    }
    return nullptr;
}

void clearDirty(CView& view)
{
    view.setDirty(false);
    if (auto* container = dynamic_cast<CViewContainer*>(&view)) {
        for (CView* child : container->getChildren())
            clearDirty(*child);
    }
}

void dumpView(const CView& view, int depth, std::ostringstream& out)
{
    // Each depth level adds two spaces of indent.
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << classNameForDump(view) << ' ' << view.describe();
    if (const CBitmap* bitmap = view.getBackground(); bitmap && !bitmap->getResourceName().empty())
        out << " bitmap=" << bitmap->getResourceName();
    const std::string tooltip = view.getTooltipText();
    if (!tooltip.empty())
        out << " tooltip=" << quoteForDump(tooltip);
    out << '\n';
    if (const auto* container = dynamic_cast<const CViewContainer*>(&view)) {
        for (const CView* child : container->getChildren())
            dumpView(*child, depth + 1, out);
    }
}

} // namespace

CFrame::CFrame(const CRect& size, VSTGUIEditorInterface* editor)
    : CViewContainer(size), editor(editor), unzoomedSize(size)
{
}

CFrame::~CFrame()
{
    popup.reset();
    focusView = nullptr;
    hoverView = nullptr;
    // Removing the views ends a drag still in progress (CViewContainer::removeView).
    removeAll(true);
    platform.reset();
}

bool CFrame::open(void* parent, const PlatformType& platformType, IPlatformFrameConfig* config)
{
    // A second open fails and changes nothing.
    if (opened)
        return false;
    opened = true;
    needsRedraw = true;
    // With no parent the frame stays offscreen: there is no platform, and isOffscreen is true.
    if (!parent)
        return true;
    // The parent pointer's value is used as a 32-bit window id.
    const auto window = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(parent));
    platform = Platform::open(*this, window, static_cast<int>(std::ceil(size.getWidth())),
                              static_cast<int>(std::ceil(size.getHeight())));
    return platform != nullptr;
}

void CFrame::close()
{
    popup.reset();
    focusView = nullptr;
    hoverView = nullptr;
    // Removing the views ends a drag still in progress (CViewContainer::removeView).
    mouseDown = false;
    removeAll(true);
    platform.reset();
    opened = false;
    forget();
}

bool CFrame::isOffscreen() const
{
    return platform == nullptr;
}

void CFrame::beginEdit(int32_t index)
{
    if (editor)
        editor->beginEdit(index);
}

void CFrame::endEdit(int32_t index)
{
    if (editor)
        editor->endEdit(index);
}

int32_t CFrame::getKnobMode() const
{
    // -1 when no editor is attached.
    return editor ? editor->getKnobMode() : -1;
}

bool CFrame::setZoom(double zoomFactor)
{
    // Written as !(zoomFactor > 0) so that NaN is rejected along with zero and negative values.
    if (!(zoomFactor > 0) || !std::isfinite(zoomFactor))
        return false;
    zoom = zoomFactor;
    // Always scaled from unzoomedSize, so zooms do not compound: 400 x 300 at zoom 1.5 gives 600 x
    // 450, whatever the previous zoom was.
    const CRect zoomed(unzoomedSize.left * zoom, unzoomedSize.top * zoom, unzoomedSize.right * zoom,
                       unzoomedSize.bottom * zoom);
    // Calls CView's version, not this class's setViewSize, which would recompute unzoomedSize from
    // the zoomed rect.
    CView::setViewSize(zoomed, false);
    if (popup)
        closePopupMenu();
    hideTooltip();
    // Rounded up, so a width of 450.5 gets a window 451 pixels wide.
    if (platform)
        platform->resize(static_cast<int>(std::ceil(zoomed.getWidth())), static_cast<int>(std::ceil(zoomed.getHeight())));
    invalid();
    return true;
}

void CFrame::setViewSize(const CRect& rect, bool invalidate)
{
    // The reverse of setZoom: a zoomed rect comes in and the unzoomed size is derived from it. At
    // zoom 2, a 600-wide rect gives 300.
    unzoomedSize = CRect(rect.left / zoom, rect.top / zoom, rect.right / zoom, rect.bottom / zoom);
    CView::setViewSize(rect, false);
    if (platform)
        platform->resize(static_cast<int>(std::ceil(rect.getWidth())), static_cast<int>(std::ceil(rect.getHeight())));
    invalid();
}

void CFrame::setDirty(bool state)
{
    // Only true is recorded; drawAll clears the flag.
    if (state)
        needsRedraw = true;
}

void CFrame::invalid()
{
    needsRedraw = true;
}

void CFrame::invalidRect(const CRect& rect)
{
    // Any invalid rect redraws the whole frame.
    needsRedraw = true;
}

void CFrame::enableTooltips(bool state, uint32_t delayTimeInMs)
{
    tooltipsOn = state;
    tooltipDelay = delayTimeInMs;
    if (!state)
        hideTooltip();
}

std::string CFrame::getShownTooltip() const
{
    return shownTooltip;
}

void CFrame::hideTooltip(bool untilMoved)
{
    if (!shownTooltip.empty()) {
        shownTooltip.clear();
        invalid();
    }
    // Restarts the hover clock, so the delay counts again from now.
    hoverSince = nowMs;
    // Keeps tooltips away until the pointer moves with the button up (see tooltipPointerMoved).
    if (untilMoved)
        tooltipWaitsForMove = true;
}

void CFrame::tooltipPointerMoved(const CPoint& point)
{
    CView* under = viewUnder(*this, point);
    if (under != hoverView) {
        hoverView = under;
        hideTooltip();
    } else if (shownTooltip.empty()) {
        // Same view and no tooltip shown: every move restarts the delay, so a tooltip appears only
        // once the pointer rests.
        hoverSince = nowMs;
    }
    // Moves during a drag do not count: the pointer must move once the button is up.
    if (!mouseDown && point != hoverPoint)
        tooltipWaitsForMove = false;
    hoverPoint = point;
}

void CFrame::updateTooltip()
{
    // Under any of these conditions nothing new appears. A shown tooltip survives a mouse press or
    // a wait for movement, but is hidden when tooltips are off, a popup is open or no view is
    // hovered.
    if (!tooltipsOn || mouseDown || popup || !hoverView || tooltipWaitsForMove) {
        if (!shownTooltip.empty() && (!tooltipsOn || popup || !hoverView))
            hideTooltip();
        return;
    }
    const std::string text = hoverView->getTooltipText();
    // A shown tooltip follows changes to the view's text at once, with no new delay, and keeps its
    // position.
    if (!shownTooltip.empty()) {
        if (text != shownTooltip) {
            shownTooltip = text;
            invalid();
        }
        return;
    }
    // For example, with a 500 ms delay and hovering since 1000, the tooltip appears once nowMs
    // reaches 1500, at the last hover point.
    if (!text.empty() && nowMs - hoverSince >= tooltipDelay) {
        shownTooltip = text;
        tooltipPoint = hoverPoint;
        invalid();
    }
}

void CFrame::onViewRemoved(CView* view)
{
    // isWithin covers the removed view and every view below it.
    if (focusView && isWithin(focusView, view))
        focusView = nullptr;
    if (clipboardView && isWithin(clipboardView, view))
        clipboardView = nullptr;
    if (hoverView && isWithin(hoverView, view)) {
        hoverView = nullptr;
        hideTooltip();
    }
    // A popup that involves the removed view is closed without calling its choice callback.
    if (popup && popup->involves(view)) {
        popup.reset();
        invalid();
    }
}

bool CFrame::setFocusView(CView* view)
{
    if (view == focusView)
        return true;
    CView* previous = focusView;
    focusView = view;
    // looseFocus may itself change the focus, hence the repeated focusView == view checks below.
    if (previous)
        previous->looseFocus();
    if (view && focusView == view) {
        view->takeFocus();
        // Keys reach the view only while the window has the keyboard focus.
        if (platform && focusView == view && view->wantsFocus())
            platform->requestFocus();
    }
    invalid();
    return true;
}

void CFrame::requestClipboardText(CView* view)
{
    if (!platform || !view)
        return;
    // Only one request is tracked; a later request replaces the view that gets the answer.
    clipboardView = view;
    platform->requestClipboardText();
}

void CFrame::platformOnClipboardText(const std::string& text)
{
    CView* view = clipboardView;
    clipboardView = nullptr;
    // The answer is dropped if the view lost focus, or was removed (onViewRemoved clears it), in
    // the meantime.
    if (!view || view != focusView)
        return;
    // Both references keep the frame and the view alive while the view handles the text.
    remember();
    view->remember();
    view->onClipboardText(text);
    view->forget();
    forget();
}

void CFrame::idle()
{
    if (platform) {
        remember();
        platform->dispatchEvents();
        // If only this call's reference is left, the events released the frame, so it returns
        // without touching the editor or any member.
        const bool alive = getNbReference() > 1;
        forget();
        if (!alive)
            return;
    }
    if (editor)
        editor->doIdleStuff();
}

void CFrame::advanceTime(uint32_t milliseconds)
{
    // The frame never reads a clock; time advances only through this call.
    nowMs += milliseconds;
    updateTooltip();
    idle();
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    return CViewContainer::onMouseDown(where, buttons);
}

CMouseEventResult CFrame::platformOnMouseDown(CPoint& where, const CButtonState& buttons)
{
    // Platform coordinates are zoomed and views use unzoomed units: at zoom 2, a click at 300,200
    // reaches the views at 150,100.
    CPoint point(where.x / zoom, where.y / zoom);
    rememberMousePosition(point);
    hideTooltip(true);
    if (popup) {
        Popup::Choice choice;
        // A click the popup keeps only redraws; any other click closes it with the chosen entry,
        // or with a null menu and -1 when nothing was chosen.
        if (popup->mouseDown(point, choice))
            invalid();
        else
            closePopupWithChoice(choice.menu, choice.menu ? choice.index : -1);
        // The popup consumes the click, so no moved or up events follow.
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    if (focusView) {
        CPoint local = point;
        focusView->frameToLocal(local);
        // A click outside the focused view takes its focus away before the click is dispatched.
        if (!focusView->getViewSize().pointInside(local))
            setFocusView(nullptr);
    }
    mouseDown = true;
    remember();
    const CMouseEventResult result = onMouseDown(point, buttons);
    // mouseDown stays set only when a view handled the click; that flag gates the moved and up
    // handlers below.
    if (result != kMouseEventHandled)
        mouseDown = false;
    forget();
    return result;
}

CMouseEventResult CFrame::platformOnMouseMoved(CPoint& where, const CButtonState& buttons)
{
    CPoint point(where.x / zoom, where.y / zoom);
    rememberMousePosition(point);
    if (popup) {
        popup->mouseMoved(point);
        invalid();
        return kMouseEventHandled;
    }
    tooltipPointerMoved(point);
    // With no press in progress, a move only updates the hover state.
    if (!mouseDown)
        return kMouseEventNotHandled;
    remember();
    const CMouseEventResult result = CViewContainer::onMouseMoved(point, buttons);
    forget();
    return result;
}

CMouseEventResult CFrame::platformOnMouseUp(CPoint& where, const CButtonState& buttons)
{
    CPoint point(where.x / zoom, where.y / zoom);
    rememberMousePosition(point);
    // A release while a popup is open is swallowed.
    if (popup)
        return kMouseEventHandled;
    const bool wasDown = mouseDown;
    mouseDown = false;
    hoverSince = nowMs;
    // An up with no tracked down (for example after a popup opened mid-drag) is not passed to the
    // views.
    if (!wasDown)
        return kMouseEventNotHandled;
    remember();
    const CMouseEventResult result = CViewContainer::onMouseUp(point, buttons);
    forget();
    return result;
}

bool CFrame::platformOnMouseWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                                  const CButtonState& buttons)
{
    if (popup)
        return false;
    hideTooltip();
    const CPoint point(where.x / zoom, where.y / zoom);
    remember();
    const bool used = CViewContainer::onWheel(point, axis, distance, buttons);
    forget();
    return used;
}

void CFrame::platformOnMouseExited()
{
    hoverView = nullptr;
    hideTooltip();
}

bool CFrame::platformOnKeyDown(VstKeyCode& keyCode)
{
    if (popup) {
        Popup::Choice choice;
        if (!popup->keyDown(keyCode, choice))
            closePopupWithChoice(choice.menu, choice.menu ? choice.index : -1);
        invalid();
        return true;
    }
    if (!focusView)
        return false;
    remember();
    // A positive result from the view counts as handled.
    const bool used = focusView->onKeyDown(keyCode) > 0;
    forget();
    return used;
}

bool CFrame::platformOnKeyUp(VstKeyCode& keyCode)
{
    if (!focusView)
        return false;
    remember();
    const bool used = focusView->onKeyUp(keyCode) > 0;
    forget();
    return used;
}

void CFrame::rememberMousePosition(const CPoint& point)
{
    lastMousePoint = point;
    mousePositionKnown = true;
}

bool CFrame::getLastMousePosition(CPoint& where) const
{
    // Stored unzoomed and returned in zoomed platform coordinates.
    if (!mousePositionKnown)
        return false;
    where = CPoint(lastMousePoint.x * zoom, lastMousePoint.y * zoom);
    return true;
}

void CFrame::showPopupMenu(COptionMenu* menu, const CPoint& where, PopupChoice onChoice)
{
    if (!menu)
        return;
    // The popup takes the pointer: a drag still in progress ends here.
    mouseDown = false;
    cancelMouseDownView();
    hideTooltip(true);
    // An offscreen popup is confined to the frame's unzoomed area.
    const CRect bounds = platform ? platform->popupArea(zoom) : unzoomedSize;
    popup = std::make_unique<Popup>(menu, where, bounds, std::move(onChoice));
    invalid();
}

void CFrame::closePopupMenu()
{
    if (!popup)
        return;
    // The callback is moved out before the reset, so it runs after the popup is gone and can open
    // a new one.
    const PopupChoice onChoice = std::move(popup->onChoice);
    popup.reset();
    invalid();
    // Closing without a choice reports a null menu and -1.
    if (onChoice)
        onChoice(nullptr, -1);
}

void CFrame::closePopupWithChoice(COptionMenu* menu, int32_t index)
{
    const PopupChoice onChoice = std::move(popup->onChoice);
    // Holds the frame alive across the callback, in case the callback releases it.
    remember();
    popup.reset();
    invalid();
    if (onChoice)
        onChoice(menu, index);
    forget();
}

bool CFrame::isPopupMenuOpen() const
{
    return popup != nullptr;
}

void CFrame::draw(CDrawContext* context)
{
    drawAll(context);
}

void CFrame::drawAll(CDrawContext* context)
{
    cairo_t* cr = context->getCairo();
    cairo_save(cr);
    // Paints the whole target black first, so any area no view covers ends up black.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    context->saveGlobalState();
    context->setClipRect(unzoomedSize);
    drawChildren(context);
    // Only an offscreen frame draws the popup itself.
    if (popup && !platform)
        popup->draw(*context);
    if (!shownTooltip.empty())
        drawTooltip(*context, shownTooltip, tooltipPoint, unzoomedSize);
    context->restoreGlobalState();
    // Once painted, every view's dirty flag is cleared and the frame is marked clean.
    clearDirty(*this);
    needsRedraw = false;
}

bool CFrame::renderToPng(const std::string& path)
{
    const int width = static_cast<int>(std::ceil(size.getWidth()));
    const int height = static_cast<int>(std::ceil(size.getHeight()));
    if (width <= 0 || height <= 0)
        return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // The surface is in zoomed pixels; scaling by zoom lets drawAll work in unzoomed units, as it
    // does on screen.
    cairo_scale(cr, zoom, zoom);
    {
        // Scoped so that the context drops its cairo reference before cr is destroyed below.
        CDrawContext context(cr, zoom);
        drawAll(&context);
    }
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

std::string CFrame::dumpTree() const
{
    std::ostringstream out;
    for (const CView* child : children)
        dumpView(*child, 0, out);
    // The frame's own line comes after its children, followed by the popup and tooltip lines.
    out << "Frame zoom=" << zoom << " size=" << size.getWidth() << 'x' << size.getHeight()
        << " tooltips=" << tooltipsOn << " delay=" << tooltipDelay << '\n';
    if (popup)
        out << popup->dump();
    if (!shownTooltip.empty())
        out << "Tooltip text=" << quoteForDump(shownTooltip) << '\n';
    return out.str();
}

int CFrame::getPlatformFileDescriptor() const
{
    // -1 when offscreen.
    return platform ? platform->fileDescriptor() : -1;
}

void CFrame::handlePlatformEvents()
{
    if (!platform)
        return;
    remember();
    platform->dispatchEvents();
    forget();
}

uint32_t CFrame::getPlatformWindow() const
{
    return platform ? platform->window() : 0;
}

} // namespace VSTGUI
