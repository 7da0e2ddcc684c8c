/*
 * Implements the value, range and edit-gesture logic shared by controls. Every value change goes
 * through setValue, which clamps the value and marks the view dirty; the normalized setters map
 * [0, 1] onto [min, max]. A counter nests beginEdit and endEdit so that only the outermost pair
 * reaches the listener and the frame's editor; onMouseCancel and removed close a gesture that is
 * still open. Setting a value does not notify anyone: changeValueNormalized and
 * stepValueNormalized compare the value before and after, and call valueChanged only when it
 * actually moved.
 */
#include "vstgui/CControl.h"

#include "vstgui/CBitmap.h"
#include "vstgui/CFrame.h"

#include <algorithm>
#include <sstream>

namespace VSTGUI {

CControl::CControl(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background)
    : CView(size), listener(listener), tag(tag)
{
    if (background)
        setBackground(background);
}

CControl::~CControl() = default;

void CControl::setValue(float newValue)
{
    // min and max may be set in either order; clamping between the smaller and the larger keeps
    // std::clamp's lower bound at or below its upper bound.
    newValue = std::clamp(newValue, std::min(getMin(), getMax()), std::max(getMin(), getMax()));
    if (newValue != value) {
        value = newValue;
        setDirty(true);
    }
}

void CControl::setValueNormalized(float normalized)
{
    normalized = std::clamp(normalized, 0.f, 1.f);
    // For example, with min 20, max 100 and normalized 0.25, the value is 20 + 0.25 * 80 = 40.
    setValue(getMin() + normalized * getRange());
}

float CControl::getValueNormalized() const
{
    const float range = getRange();
    // A zero range would divide by zero, so every value reads as 0.
    if (range == 0.f)
        return 0.f;
    return std::clamp((getValue() - getMin()) / range, 0.f, 1.f);
}

void CControl::bounceValue()
{
    // Re-applies the current value through setValue, so a value left outside a changed min or max
    // is clamped back into range.
    setValue(value);
}

void CControl::setTag(int32_t newTag)
{
    // The listener sees the change bracketed: the old tag in the first call, the new tag in the
    // second.
    if (listener)
        listener->controlTagWillChange(this);
    tag = newTag;
    if (listener)
        listener->controlTagDidChange(this);
}

void CControl::beginEdit()
{
    // Nested gestures (a wheel step during a drag) reach the editor once.
    if (editing++ > 0)
        return;
    if (listener)
        listener->controlBeginEdit(this);
    if (CFrame* frame = getFrame())
        frame->beginEdit(tag);
}

void CControl::endEdit()
{
    // An unmatched endEdit leaves the counter at zero instead of driving it negative.
    if (editing == 0 || --editing > 0)
        return;
    // The end is reported in the reverse order of beginEdit: the frame's editor first, then the
    // listener.
    if (CFrame* frame = getFrame())
        frame->endEdit(tag);
    if (listener)
        listener->controlEndEdit(this);
}

CMouseEventResult CControl::onMouseCancel()
{
    if (editing == 0)
        return kMouseEventNotHandled;
    // However deeply nested, the gesture ends here, once.
    editing = 1;
    endEdit();
    return kMouseEventHandled;
}

bool CControl::removed(CView* parent)
{
    // Cancelled while still in the tree, so that the end reaches the frame's editor.
    if (isEditing())
        onMouseCancel();
    return CView::removed(parent);
}

void CControl::valueChanged()
{
    if (listener)
        listener->valueChanged(this);
}

void CControl::changeValueNormalized(float normalized)
{
    const float before = getValue();
    setValueNormalized(normalized);
    // No notification when clamping leaves the value where it was, for example when dragging
    // further past max.
    if (getValue() != before)
        valueChanged();
}

void CControl::stepValueNormalized(float step)
{
    const float before = getValue();
    setValueNormalized(getValueNormalized() + step);
    if (getValue() != before) {
        // The step is wrapped in a gesture of its own; if a drag is already open, the counter
        // keeps these calls from reaching the editor a second time.
        beginEdit();
        valueChanged();
        endEdit();
    }
}

void CControl::stepByWheel(float distance, const CButtonState& buttons)
{
    float step = distance * wheelInc;
    // For example, with wheelInc 0.1, one notch moves a tenth of the range, or a hundredth with
    // the modifier.
    if (buttons() & kZoomModifier)
        step *= 0.1f;
    stepValueNormalized(step);
}

int32_t CControl::arrowKeyDirection(const VstKeyCode& keyCode)
{
    if (keyCode.virt == VKEY_UP || keyCode.virt == VKEY_RIGHT)
        return 1;
    if (keyCode.virt == VKEY_DOWN || keyCode.virt == VKEY_LEFT)
        return -1;
    return 0;
}

std::string CControl::describe() const
{
    std::ostringstream line;
    line << CView::describe() << " tag=" << tag << " value=" << getValue();
    return line.str();
}

} // namespace VSTGUI
