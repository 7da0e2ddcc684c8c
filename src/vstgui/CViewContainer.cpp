/*
 * Holds child views as owned references in drawing order, with the last child on top. Drawing
 * fills the background, then moves the origin to the container's top left and draws each visible
 * child clipped to its rectangle. A mouse press is offered to the children from the top down; a
 * child that handles it becomes mouseDownView, and only that child gets the later moves, the
 * release and the cancel. Every mouse point is shifted into the container's coordinates. Each
 * child is remembered around its handler call, so a handler that removes it does not free it
 * mid-call.
 */
#include "vstgui/CViewContainer.h"

#include "vstgui/CBitmap.h"
#include "vstgui/CDrawContext.h"
#include "vstgui/CFrame.h"

#include <algorithm>

namespace VSTGUI {

CViewContainer::CViewContainer(const CRect& size) : CView(size) {}

CViewContainer::~CViewContainer()
{
    // A child someone else still holds must not keep pointing at this container.
    std::vector<CView*> released;
    // Swapping first leaves children empty while each child's removed runs, so nothing reached
    // from there sees a list that is being torn down.
    released.swap(children);
    for (CView* child : released) {
        child->removed(this);
        child->forget();
    }
}

bool CViewContainer::addView(CView* view)
{
    return addView(view, nullptr);
}

bool CViewContainer::addView(CView* view, CView* before)
{
    // Rejects null, a view already in this container and a view attached to another parent. No
    // remember is called here: the caller's reference becomes the container's.
    if (!view || isChild(view) || view->isAttached())
        return false;
    // A null or unknown `before` yields end(), so the view is appended on top.
    auto position = std::find(children.begin(), children.end(), before);
    children.insert(position, view);
    view->attached(this);
    view->setDirty(true);
    return true;
}

bool CViewContainer::removeView(CView* view, bool withForget)
{
    const auto found = std::find(children.begin(), children.end(), view);
    if (found == children.end())
        return false;
    // A view that leaves mid-drag has its drag cancelled while it is still a child.
    if (mouseDownView == view)
        cancelMouseDownView();
    view->removed(this);
    // The position is looked up again after removed(), which runs the child's own code, instead of
    // reusing `found`.
    children.erase(std::find(children.begin(), children.end(), view));
    // Without withForget the reference goes back to the caller, who must release it.
    if (withForget)
        view->forget();
    invalid();
    return true;
}

bool CViewContainer::removeAll(bool withForget)
{
    // Goes from the top child down; each child goes through removeView, so a child in a drag is
    // cancelled first.
    while (!children.empty())
        removeView(children.back(), withForget);
    return true;
}

bool CViewContainer::isChild(CView* view) const
{
    return std::find(children.begin(), children.end(), view) != children.end();
}

CView* CViewContainer::getView(uint32_t index) const
{
    return index < children.size() ? children[index] : nullptr;
}

CView* CViewContainer::getViewAt(const CPoint& where) const
{
    CPoint local = where;
    // Converts into this container's coordinates. The search tests only visibility and the child's
    // rectangle, not hitTest or mouse-enabled.
    local.offset(-size.left, -size.top);
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if ((*child)->isVisible() && (*child)->getViewSize().pointInside(local))
            return *child;
    }
    return nullptr;
}

void CViewContainer::setBackgroundColor(const CColor& color)
{
    backgroundColor = color;
    setDirty(true);
}

void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& rect)
{
    if (backgroundColor.alpha > 0) {
        context->setFillColor(backgroundColor);
        context->drawRect(rect, kDrawFilled);
    }
    if (background)
        background->draw(context, rect);
}

void CViewContainer::draw(CDrawContext* context)
{
    // Draws the whole container through drawRect; drawRect itself never reads updateRect.
    drawRect(context, size);
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect)
{
    // The background is drawn at `size` in the parent's coordinates before the translate.
    // Children's rectangles are in container coordinates, which is why the origin moves to the top
    // left afterwards.
    drawBackgroundRect(context, size);
    context->saveGlobalState();
    context->setClipRect(size);
    context->translate(size.getTopLeft());
    drawChildren(context);
    context->restoreGlobalState();
    setDirty(false);
}

void CViewContainer::drawChildren(CDrawContext* context)
{
    for (CView* child : children) {
        if (!child->isVisible())
            continue;
        context->saveGlobalState();
        // The clip rectangle is given in the translated container coordinates and is restored
        // after each child.
        context->setClipRect(child->getViewSize());
        child->draw(context);
        context->restoreGlobalState();
    }
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    // A press while a child still tracks the mouse (a second button during a drag):
    // that drag ends first, then the press is a click of its own.
    cancelMouseDownView();
    CPoint local = where;
    local.offset(-size.left, -size.top);
    // Top-down: a transparent view that does not take the click passes it on to the
    // views below; an opaque one ends the search. Hidden and mouse-disabled views are skipped.
    const std::vector<CView*> snapshot = children;
    for (auto child = snapshot.rbegin(); child != snapshot.rend(); ++child) {
        CView* view = *child;
        if (!takesMouseAt(view, local, buttons))
            continue;
        CPoint point = local;
        // Keeps the view alive across its handler even if the handler removes it from this
        // container.
        view->remember();
        const CMouseEventResult result = view->onMouseDown(point, buttons);
        const bool stillChild = isChild(view);
        view->forget();
        // Only a handled press on a view that is still a child starts tracking. A view that
        // handles the press but removes itself is never tracked.
        if (result == kMouseEventHandled && stillChild)
            mouseDownView = view;
        // Any result other than the two "not" results, such as a handled press, ends the search
        // with that result.
        if (result != kMouseEventNotImplemented && result != kMouseEventNotHandled)
            return result;
        // An unused press goes on to lower views only when this view is still a child and is
        // transparent.
        if (!stillChild || !view->getTransparency())
            return result;
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    if (!mouseDownView)
        return kMouseEventNotHandled;
    CView* view = mouseDownView;
    // Cleared before the call, so the release goes out once and a press made during the handler
    // can set a new tracker.
    mouseDownView = nullptr;
    CPoint local = where;
    local.offset(-size.left, -size.top);
    view->remember();
    const CMouseEventResult result = view->onMouseUp(local, buttons);
    view->forget();
    return result;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!mouseDownView)
        return kMouseEventNotHandled;
    CPoint local = where;
    local.offset(-size.left, -size.top);
    CView* view = mouseDownView;
    view->remember();
    const CMouseEventResult result = view->onMouseMoved(local, buttons);
    view->forget();
    // Stops tracking only if the handler did not already replace the tracked view.
    if (result == kMouseMoveEventHandledButDontNeedMoreEvents && mouseDownView == view)
        mouseDownView = nullptr;
    return result;
}

CMouseEventResult CViewContainer::onMouseCancel()
{
    return cancelMouseDownView();
}

CMouseEventResult CViewContainer::cancelMouseDownView()
{
    if (!mouseDownView)
        return kMouseEventNotHandled;
    CView* view = mouseDownView;
    // Cleared first so the cancelled view is no longer tracked, even if its onMouseCancel sends
    // new events.
    mouseDownView = nullptr;
    view->remember();
    const CMouseEventResult result = view->onMouseCancel();
    view->forget();
    return result;
}

bool CViewContainer::takesMouseAt(CView* view, const CPoint& local, const CButtonState& buttons) const
{
    return isChild(view) && view->isVisible() && view->getMouseEnabled() && view->hitTest(local, buttons);
}

bool CViewContainer::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                             const CButtonState& buttons)
{
    CPoint local = where;
    local.offset(-size.left, -size.top);
    const std::vector<CView*> snapshot = children;
    for (auto child = snapshot.rbegin(); child != snapshot.rend(); ++child) {
        CView* view = *child;
        if (!takesMouseAt(view, local, buttons))
            continue;
        // Wheel events are not tracked. They go top-down to the first view that uses them, and an
        // opaque view that does not use one ends the search with false.
        if (view->onWheel(local, axis, distance, buttons))
            return true;
        if (!view->getTransparency())
            return false;
    }
    return false;
}

bool CViewContainer::removed(CView* parent)
{
    // Drops the tracked view without calling its onMouseCancel.
    mouseDownView = nullptr;
    return CView::removed(parent);
}

} // namespace VSTGUI
