/*
 * Gives every view its default behaviour. Each event handler reports the event as unused
 * (kMouseEventNotImplemented, -1 or false), so a container can pass it on to other views.
 * Invalidation always goes to the whole frame, which is found by walking parentView up to the
 * root; invalidRect ignores its rectangle. Attributes are byte copies kept in a map by id, and the
 * tooltip is one of them. attached sets the parent pointer, and removed tells the frame before
 * clearing it.
 */
#include "vstgui/CView.h"

#include "vstgui/CBitmap.h"
#include "vstgui/CDrawContext.h"
#include "vstgui/CFrame.h"

#include <cstring>
#include <sstream>

namespace VSTGUI {

CView::CView(const CRect& size) : size(size), mouseableArea(size) {}

// Drops the reference that setBackground took with holdReference.
CView::~CView()
{
    if (background)
        background->forget();
}

void CView::draw(CDrawContext* context)
{
    if (background)
        background->draw(context, size);
    setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect& updateRect)
{
    draw(context);
}

CMouseEventResult CView::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseCancel()
{
    return kMouseEventNotImplemented;
}

bool CView::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                    const CButtonState& buttons)
{
    return false;
}

int32_t CView::onKeyDown(VstKeyCode& keyCode)
{
    return -1;
}

int32_t CView::onKeyUp(VstKeyCode& keyCode)
{
    return -1;
}

bool CView::hitTest(const CPoint& where, const CButtonState& buttons)
{
    return mouseableArea.pointInside(where);
}

void CView::setDirty(bool state)
{
    // Only setting the flag requests a redraw; clearing it, as draw does, just records that the
    // view is drawn.
    dirty = state;
    if (state)
        invalid();
}

void CView::invalid()
{
    // A frame is its own root, so the check keeps a frame from forwarding the call to itself. A
    // view with no frame above it does nothing.
    if (CFrame* frame = getFrame(); frame && frame != this)
        frame->invalid();
}

void CView::invalidRect(const CRect& rect)
{
    invalid();
}

void CView::setViewSize(const CRect& rect, bool invalidate)
{
    // Invalidates once at the old size and once at the new. The mouseable area is reset to the new
    // rectangle, so any area set with setMouseableArea is lost.
    if (invalidate)
        invalid();
    size = rect;
    mouseableArea = rect;
    if (invalidate)
        invalid();
}

void CView::setMouseEnabled(bool state)
{
    mouseEnabled = state;
}

void CView::setTransparency(bool state)
{
    // Redraws only on a real change; setAlphaValue below redraws every time and takes any value.
    if (transparent != state) {
        transparent = state;
        invalid();
    }
}

void CView::setVisible(bool state)
{
    if (visible != state) {
        visible = state;
        invalid();
    }
}

void CView::setAlphaValue(float alpha)
{
    alphaValue = alpha;
    invalid();
}

void CView::setBackground(CBitmap* bitmap)
{
    holdReference(background, bitmap);
    setDirty(true);
}

void CView::setTooltipText(UTF8StringPtr text)
{
    // The size includes the terminating zero, so getTooltipText can read the bytes back as a C
    // string.
    if (text && *text)
        setAttribute(kCViewTooltipAttribute, static_cast<uint32_t>(std::strlen(text) + 1), text);
    else
        removeAttribute(kCViewTooltipAttribute);
}

std::string CView::getTooltipText() const
{
    const auto found = attributes.find(kCViewTooltipAttribute);
    // An entry that is present but empty is treated as no tooltip.
    if (found == attributes.end() || found->second.empty())
        return {};
    return std::string(reinterpret_cast<const char*>(found->second.data()));
}

bool CView::setAttribute(CViewAttributeID id, uint32_t inSize, const void* inData)
{
    // Null data with size 0 is allowed and stores an empty entry. getAttributeSize then reports 0
    // and getAttribute copies nothing.
    if (!inData && inSize > 0)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(inData);
    attributes[id].assign(bytes, bytes + inSize);
    return true;
}

bool CView::getAttributeSize(CViewAttributeID id, uint32_t& outSize) const
{
    const auto found = attributes.find(id);
    if (found == attributes.end())
        return false;
    outSize = static_cast<uint32_t>(found->second.size());
    return true;
}

bool CView::getAttribute(CViewAttributeID id, uint32_t inSize, void* outData, uint32_t& outSize) const
{
    const auto found = attributes.find(id);
    // The caller's buffer must hold the whole value. When it does not, the call returns false and
    // leaves outData and outSize untouched.
    if (found == attributes.end() || inSize < found->second.size())
        return false;
    outSize = static_cast<uint32_t>(found->second.size());
    // A zero-size value skips the copy, so outData may be null in that case.
    if (outSize > 0)
        std::memcpy(outData, found->second.data(), outSize);
    return true;
}

bool CView::removeAttribute(CViewAttributeID id)
{
    return attributes.erase(id) > 0;
}

bool CView::attached(CView* parent)
{
    parentView = parent;
    invalid();
    return true;
}

bool CView::removed(CView* parent)
{
    // Runs while the view is still attached, so invalid and getFrame can still reach the frame.
    // parentView is cleared only after the frame has been told.
    invalid();
    if (CFrame* frame = getFrame())
        frame->onViewRemoved(this);
    parentView = nullptr;
    return true;
}

CFrame* CView::getFrame() const
{
    const CView* view = this;
    while (view->parentView)
        view = view->parentView;
    // Returns null when the root is not a CFrame, as for a view that is not in a window.
    return dynamic_cast<CFrame*>(const_cast<CView*>(view));
}

CPoint& CView::localToFrame(CPoint& point) const
{
    // Adds the origin of each container between the view and the root, but not the root frame's
    // own origin. For a view in a container at (10,20) inside the frame, the point (5,5) becomes
    // (15,25).
    for (const CView* parent = parentView; parent && parent->parentView; parent = parent->parentView)
        point.offset(parent->size.left, parent->size.top);
    return point;
}

CPoint& CView::frameToLocal(CPoint& point) const
{
    for (const CView* parent = parentView; parent && parent->parentView; parent = parent->parentView)
        point.offset(-parent->size.left, -parent->size.top);
    return point;
}

std::string CView::describe() const
{
    std::ostringstream line;
    line << '[' << size.left << ',' << size.top << ',' << size.right << ',' << size.bottom << ']'
         << " visible=" << visible << " mouse=" << mouseEnabled << " transparent=" << transparent;
    return line.str();
}

} // namespace VSTGUI
