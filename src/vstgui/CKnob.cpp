/*
 * Implements the knob base's angle and value mapping and its drag modes, then two ways of drawing:
 * CKnob draws a handle (a bitmap, a dot or a line) at the value's angle, and CAnimKnob shows one
 * frame of a vertical bitmap strip. Angles are in radians, counter-clockwise from 3 o'clock, with
 * y flipped because screen y grows downward. onMouseDown reads the drag mode from the frame once
 * and keeps it for the whole drag. beginEdit in onMouseDown and endEdit in onMouseUp enclose every
 * change made by the drag.
 */
#include "vstgui/CKnob.h"

#include "vstgui/CBitmap.h"
#include "vstgui/CDrawContext.h"
#include "vstgui/CFrame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace VSTGUI {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

} // namespace

// The default start angle of 5π/4 is the lower left; the negative range of 3π/2 turns 270°
// clockwise to the lower right.
CKnobBase::CKnobBase(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background)
    : CControl(size, listener, tag, background), startAngle(5.f * kPi / 4.f), rangeAngle(-3.f * kPi / 2.f)
{
}

int32_t CKnobBase::knobMode() const
{
    const CFrame* frame = getFrame();
    const int32_t mode = frame ? frame->getKnobMode() : -1;
    // Without a frame, or with a negative mode from it, the knob falls back to circular mode.
    return mode < 0 ? kCircularMode : mode;
}

float CKnobBase::valueToAngle(float normalized) const
{
    // Out-of-range values clamp; example: 0.5 gives 5π/4 − 3π/4 = π/2, straight up.
    return startAngle + std::clamp(normalized, 0.f, 1.f) * rangeAngle;
}

float CKnobBase::pointToValue(const CPoint& where) const
{
    const CPoint centre = size.getCenter();
    // The y difference is taken centre minus point so that points above the centre have positive
    // angles.
    const float alpha = std::atan2(static_cast<float>(centre.y - where.y), static_cast<float>(where.x - centre.x));
    const float range = std::fabs(rangeAngle);
    // A zero range would divide by zero, so every point maps to 0.
    if (range <= 0.f)
        return 0.f;
    // Distance from the start angle in the direction the knob turns, in [0, 2π).
    float delta = rangeAngle < 0 ? startAngle - alpha : alpha - startAngle;
    // fmod keeps the sign of its argument, so negative results are moved up by 2π.
    delta = std::fmod(delta, 2 * kPi);
    if (delta < 0)
        delta += 2 * kPi;
    if (delta <= range)
        return delta / range;
    // In the gap between the ends: the nearer end.
    return delta - range < (2 * kPi - range) / 2 ? 1.f : 0.f;
}

CMouseEventResult CKnobBase::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    beginEdit();
    dragging = true;
    dragMode = knobMode();
    dragStart = where;
    dragStartValue = getValueNormalized();
    fine = (buttons() & kZoomModifier) != 0;
    // This seeds relative-circular mode so that the first move adds only the change in angle since
    // the press.
    lastAngleValue = pointToValue(where);
    // Only plain circular mode jumps to the clicked angle at once; the other modes wait for
    // movement.
    if (dragMode == kCircularMode)
        changeValueNormalized(pointToValue(where));
    return kMouseEventHandled;
}

CMouseEventResult CKnobBase::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!dragging)
        return kMouseEventNotHandled;
    if (!(buttons & kLButton)())
        return kMouseEventHandled;
    const bool nowFine = (buttons() & kZoomModifier) != 0;
    if (nowFine != fine) {
        // The modifier changed mid-drag: continue from here at the new speed.
        fine = nowFine;
        dragStart = where;
        dragStartValue = getValueNormalized();
    }
    if (dragMode == kLinearMode) {
        // Right and up both raise the value and add together: 10 pixels right and 10 up give
        // travel 20, which is +0.1 with dragRange 200, or +0.01 when fine.
        const double travel = (where.x - dragStart.x) - (where.y - dragStart.y);
        const double pixels = dragRange * (fine ? 10.0 : 1.0);
        changeValueNormalized(static_cast<float>(dragStartValue + travel / pixels));
    } else if (dragMode == kRelativCircularMode) {
        // Relative-circular mode adds the change in angle value since the last move to the current
        // value, so the knob does not jump to the pointer.
        const float angleValue = pointToValue(where);
        float delta = angleValue - lastAngleValue;
        lastAngleValue = angleValue;
        if (fine)
            delta *= 0.1f;
        changeValueNormalized(getValueNormalized() + delta);
    } else {
        // Circular mode sets the value straight from the pointer's angle.
        changeValueNormalized(pointToValue(where));
    }
    return kMouseEventHandled;
}

CMouseEventResult CKnobBase::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    if (!dragging)
        return kMouseEventNotHandled;
    dragging = false;
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CKnobBase::onMouseCancel()
{
    // The drag ends where the knob stands: the host keeps the last value it was sent.
    dragging = false;
    return CControl::onMouseCancel();
}

bool CKnobBase::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                        const CButtonState& buttons)
{
    // The wheel's axis and position are ignored, and the event is always reported as used.
    stepByWheel(distance, buttons);
    return true;
}

int32_t CKnobBase::onKeyDown(VstKeyCode& keyCode)
{
    const int32_t direction = arrowKeyDirection(keyCode);
    if (direction == 0)
        return -1;
    float step = static_cast<float>(direction) * wheelInc;
    // Keys read shift from the key code's own modifier, not from mouse buttons; with shift each
    // step is a tenth of wheelInc.
    if (keyCode.modifier & MODIFIER_SHIFT)
        step *= 0.1f;
    stepValueNormalized(step);
    return 1;
}

CKnob::CKnob(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background, CBitmap* handle,
             const CPoint& offset, int32_t drawStyle)
    : CKnobBase(size, listener, tag, background), handle(handle), offset(offset), drawStyle(drawStyle)
{
    if (handle) {
        handle->remember();
        // A handle bitmap 10 pixels wide sets the inset to 7.5, which keeps the whole bitmap
        // inside the rim.
        insetValue = handle->getWidth() / 2 + 2.5;
    }
}

CKnob::~CKnob()
{
    if (handle)
        handle->forget();
}

void CKnob::setDrawStyle(int32_t style)
{
    drawStyle = style;
    setDirty(true);
}

void CKnob::setHandleBitmap(CBitmap* bitmap)
{
    holdReference(handle, bitmap);
    setDirty(true);
}

CPoint CKnob::handleCenter() const
{
    const float alpha = valueToAngle(getValueNormalized());
    const CPoint centre = size.getCenter();
    // The handle moves on an ellipse inset from the knob's edges; example: a 40 × 40 knob with
    // inset 3 has radius 17, and value 0.5 puts the handle 17 pixels above the centre.
    const double xRadius = size.getWidth() / 2 - insetValue;
    const double yRadius = size.getHeight() / 2 - insetValue;
    return {centre.x + std::cos(alpha) * xRadius, centre.y - std::sin(alpha) * yRadius};
}

void CKnob::draw(CDrawContext* context)
{
    if (CBitmap* bitmap = getDrawBackground())
        bitmap->draw(context, size, offset);
    // A handle bitmap takes precedence; kHandleCircleDrawing only matters without one, and
    // otherwise a 2-pixel line runs from the centre to the handle point.
    if (!(drawStyle & kSkipHandleDrawing)) {
        const CPoint centre = handleCenter();
        if (handle) {
            const CRect where(centre.x - handle->getWidth() / 2, centre.y - handle->getHeight() / 2,
                              centre.x + handle->getWidth() / 2, centre.y + handle->getHeight() / 2);
            handle->draw(context, where);
        } else if (drawStyle & kHandleCircleDrawing) {
            context->setFillColor(colorHandle);
            // A filled dot 6 pixels across, centred on the handle point.
            context->drawEllipse(CRect(centre.x - 3, centre.y - 3, centre.x + 3, centre.y + 3), kDrawFilled);
        } else {
            context->setFrameColor(colorHandle);
            context->setLineWidth(2);
            context->drawLine(size.getCenter(), centre);
        }
    }
    setDirty(false);
}

CAnimKnob::CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
                     const CPoint& offset)
    : CAnimKnob(size, listener, tag,
                background && size.getHeight() > 0 ? static_cast<int32_t>(background->getHeight() / size.getHeight())
                                                   : 0,
                size.getHeight(), background, offset)
{
}

CAnimKnob::CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag, int32_t subPixmaps,
                     CCoord heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CKnobBase(size, listener, tag, background), subPixmaps(subPixmaps), heightOfOneImage(heightOfOneImage),
      offset(offset)
{
}

int32_t CAnimKnob::currentFrame() const
{
    if (subPixmaps <= 1)
        return 0;
    // Rounds to the nearest frame: with 80 frames, value 0.5 gives 39.5 + 0.5, which is frame 40.
    return static_cast<int32_t>(getValueNormalized() * static_cast<float>(subPixmaps - 1) + 0.5f);
}

void CAnimKnob::draw(CDrawContext* context)
{
    if (CBitmap* bitmap = getDrawBackground())
        bitmap->draw(context, size, CPoint(offset.x, offset.y + currentFrame() * heightOfOneImage));
    setDirty(false);
}

} // namespace VSTGUI
