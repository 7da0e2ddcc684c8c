/*
 * Implements the slider that maps a normalized value to the left edge of its handle and back, and
 * turns mouse presses, drags, wheel steps and arrow keys into value changes. handleRect and
 * positionToValue are inverses: value t puts the handle's left edge at minPos + t × (maxPos −
 * minPos), mirrored when kRight is set. A press calls beginEdit and records a start x and value;
 * each move sets the value from that anchor, and onMouseUp calls endEdit. CHorizontalSlider only
 * adds kHorizontal to the style it passes on.
 */
#include "vstgui/CHorizontalSlider.h"

#include "vstgui/CBitmap.h"
#include "vstgui/CDrawContext.h"

#include <algorithm>

namespace VSTGUI {

CSlider::CSlider(const CRect& size, IControlListener* listener, int32_t tag, int32_t minPos, int32_t maxPos,
                 CBitmap* handle, CBitmap* background, const CPoint& offset, int32_t style)
    : CControl(size, listener, tag, background), handle(handle), offset(offset), style(style), minPos(minPos),
      maxPos(maxPos)
{
    // The slider takes its own reference on the handle bitmap; the destructor gives it back with
    // forget.
    if (handle)
        handle->remember();
}

CSlider::~CSlider()
{
    if (handle)
        handle->forget();
}

void CSlider::setHandle(CBitmap* bitmap)
{
    holdReference(handle, bitmap);
    setDirty(true);
}

bool CSlider::inverse() const
{
    // With kRight the travel is mirrored: value 0 puts the handle at maxPos and value 1 puts it at
    // minPos.
    return (style & kRight) != 0;
}

CRect CSlider::handleRect() const
{
    // Without a handle bitmap the rectangle has zero width and the slider's full height.
    const CCoord width = handle ? handle->getWidth() : 0;
    const CCoord height = handle ? handle->getHeight() : size.getHeight();
    float t = getValueNormalized();
    if (inverse())
        t = 1.f - t;
    // Example: minPos 10, maxPos 110, value 0.25 gives left 35; with kRight, t becomes 0.75 and
    // left is 85.
    const CCoord left = minPos + t * (maxPos - minPos);
    // The handle is centred vertically: a 10-pixel handle in a 20-pixel slider sits 5 pixels below
    // size.top.
    const CCoord top = size.top + (size.getHeight() - height) / 2;
    return {left, top, left + width, top + height};
}

float CSlider::positionToValue(CCoord handleLeft) const
{
    // Equal ends would divide by zero, so every position maps to 0.
    if (maxPos == minPos)
        return 0.f;
    // Example: minPos 10, maxPos 110, handleLeft 60 gives 0.5; positions past either end clamp to
    // 0 or 1.
    float t = static_cast<float>((handleLeft - minPos) / (maxPos - minPos));
    t = std::clamp(t, 0.f, 1.f);
    return inverse() ? 1.f - t : t;
}

void CSlider::draw(CDrawContext* context)
{
    if (CBitmap* bitmap = getDrawBackground())
        bitmap->draw(context, size, offset);
    if (handle)
        handle->draw(context, handleRect());
    // Clearing the dirty flag after painting stops the slider from being drawn again until
    // something changes.
    setDirty(false);
}

CMouseEventResult CSlider::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    // beginEdit comes before any value change so that a jump from clicking beside the handle falls
    // inside the same edit that onMouseUp closes.
    beginEdit();
    dragging = true;
    fine = (buttons() & kZoomModifier) != 0;
    const CRect current = handleRect();
    // Example: handle 10 wide, minPos 10, maxPos 110, click at x 80 calls positionToValue(75),
    // which gives 0.65.
    if (!current.pointInside(where)) {
        // A click beside the handle brings the handle's centre there.
        changeValueNormalized(positionToValue(where.x - current.getWidth() / 2));
    }
    // The anchor is taken after any jump, so later moves are measured from the handle's new place.
    dragStartX = where.x;
    dragStartValue = getValueNormalized();
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!dragging)
        return kMouseEventNotHandled;
    // Moves without the left button change nothing but are still claimed, and the drag stays open
    // until the release.
    if (!(buttons & kLButton)())
        return kMouseEventHandled;
    const bool nowFine = (buttons() & kZoomModifier) != 0;
    // A change of modifier re-anchors at the current position and value, so switching speed
    // mid-drag does not make the handle jump.
    if (nowFine != fine) {
        fine = nowFine;
        dragStartX = where.x;
        dragStartValue = getValueNormalized();
    }
    const float startT = inverse() ? 1.f - dragStartValue : dragStartValue;
    const CCoord startLeft = minPos + startT * (maxPos - minPos);
    // With kZoomModifier held, 30 pixels of mouse travel move the handle 3 pixels.
    const CCoord travel = (where.x - dragStartX) * (fine ? 0.1 : 1.0);
    changeValueNormalized(positionToValue(startLeft + travel));
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    if (!dragging)
        return kMouseEventNotHandled;
    dragging = false;
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseCancel()
{
    // The drag ends where the handle stands.
    dragging = false;
    return CControl::onMouseCancel();
}

bool CSlider::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                      const CButtonState& buttons)
{
    // The wheel's axis and position are ignored, and the event is always reported as used.
    stepByWheel(distance, buttons);
    return true;
}

int32_t CSlider::onKeyDown(VstKeyCode& keyCode)
{
    const int32_t direction = arrowKeyDirection(keyCode);
    // Returns -1 for keys other than the arrows (not used) and 1 after a step (used).
    if (direction == 0)
        return -1;
    stepValueNormalized(static_cast<float>(direction) * wheelInc);
    return 1;
}

CHorizontalSlider::CHorizontalSlider(const CRect& size, IControlListener* listener, int32_t tag, int32_t minPos,
                                     int32_t maxPos, CBitmap* handle, CBitmap* background, const CPoint& offset,
                                     int32_t style)
    : CSlider(size, listener, tag, minPos, maxPos, handle, background, offset, style | kHorizontal)
{
}

} // namespace VSTGUI
