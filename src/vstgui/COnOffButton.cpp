/*
 * Implements a two-state control that flips its value between the minimum and the maximum. A left
 * click, or Return or Enter with no modifier, flips the value and reports it to the listener
 * between beginEdit and endEdit. The key handler reuses the mouse path by passing a made-up
 * left-button state. Drawing picks the lower half of the bitmap when the value equals the maximum,
 * and otherwise fills a green or grey rectangle.
 */
#include "vstgui/COnOffButton.h"

#include "vstgui/CBitmap.h"
#include "vstgui/CDrawContext.h"

namespace VSTGUI {

COnOffButton::COnOffButton(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
                           int32_t style)
    : CControl(size, listener, tag, background), style(style)
{
}

void COnOffButton::draw(CDrawContext* context)
{
    if (CBitmap* bitmap = getDrawBackground()) {
        // Off image on top, on image below it.
        const CCoord offset = getValue() == getMax() ? getHeight() : 0;
        bitmap->draw(context, size, CPoint(0, offset));
    } else {
        context->setFillColor(getValue() == getMax() ? kGreenCColor : kGreyCColor);
        context->drawRect(size, kDrawFilled);
    }
    setDirty(false);
}

CMouseEventResult COnOffButton::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & kLButton)())
        return kMouseEventNotHandled;
    beginEdit();
    // Any value other than the maximum, including one in between, becomes the maximum; only the
    // maximum goes back to the minimum.
    setValue(getValue() == getMax() ? getMin() : getMax());
    invalid();
    valueChanged();
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

int32_t COnOffButton::onKeyDown(VstKeyCode& keyCode)
{
    if (keyCode.modifier == 0 && (keyCode.virt == VKEY_RETURN || keyCode.virt == VKEY_ENTER)) {
        CPoint where;
        // The point stays at its default (0, 0); onMouseDown only looks at the button state.
        onMouseDown(where, CButtonState(kLButton));
        return 1;
    }
    // Keys with any modifier, and all other keys, go unhandled.
    return -1;
}

} // namespace VSTGUI
