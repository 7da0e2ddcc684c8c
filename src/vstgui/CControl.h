// A view with a value, a tag and a listener. A user gesture runs
// beginEdit, valueChanged (one or more), endEdit; beginEdit and endEdit reach the
// frame's editor with the tag.
#pragma once

#include "vstgui/CView.h"
#include "vstgui/IControlListener.h"

namespace VSTGUI {

// Style bits of controls.
enum CControlEnum : int32_t {
    kHorizontal = 1 << 0,
    kVertical = 1 << 1,
    kShadowText = 1 << 2,
    kLeft = 1 << 3,
    kRight = 1 << 4,
    kTop = 1 << 5,
    kBottom = 1 << 6,
    k3DIn = 1 << 7,
    // Option menu: the popup opens with the current entry at the click point.
    kPopupStyle = 1 << 8,
    // Option menu: the current entry carries a check mark in the popup.
    kCheckStyle = 1 << 9,
    k3DOut = 1 << 10,
    kNoTextStyle = 1 << 11,
    kNoDrawStyle = 1 << 12,
    kDoubleClickStyle = 1 << 13,
    kNoFrame = 1 << 14,
    kRoundRectStyle = 1 << 15,
};

class CControl : public CView {
public:
    CControl(const CRect& size, IControlListener* listener = nullptr, int32_t tag = 0,
             CBitmap* background = nullptr);
    ~CControl() override;

    // Clamped to [min, max]; marks the control dirty when the value changes.
    virtual void setValue(float value);
    virtual float getValue() const { return value; }
    virtual void setValueNormalized(float normalized);
    virtual float getValueNormalized() const;
    virtual void setMin(float newMin) { minValue = newMin; }
    virtual float getMin() const { return minValue; }
    virtual void setMax(float newMax) { maxValue = newMax; }
    virtual float getMax() const { return maxValue; }
    float getRange() const { return getMax() - getMin(); }
    virtual void setDefaultValue(float newDefault) { defaultValue = newDefault; }
    virtual float getDefaultValue() const { return defaultValue; }
    void bounceValue();

    virtual void setTag(int32_t newTag);
    int32_t getTag() const { return tag; }
    virtual void setListener(IControlListener* newListener) { listener = newListener; }
    IControlListener* getListener() const { return listener; }

    virtual void beginEdit();
    virtual void endEdit();
    bool isEditing() const { return editing > 0; }
    // Ends the gesture the control has open (if any) where its value stands: one
    // endEdit reaches the frame's editor, nothing else changes. Controls that track
    // the mouse stop tracking too.
    CMouseEventResult onMouseCancel() override;
    // A control that leaves the view tree mid-gesture ends the gesture first.
    bool removed(CView* parent) override;
    // Tells the listener that the value changed.
    virtual void valueChanged();

    void setWheelInc(float increment) { wheelInc = increment; }
    float getWheelInc() const { return wheelInc; }

    std::string describe() const override;

protected:
    // Sets the normalized value inside a running gesture; tells the listener when the
    // value moved.
    void changeValueNormalized(float normalized);
    // A gesture of its own (a wheel or arrow-key step): moves the normalized value by
    // step and, when the value moved, runs beginEdit, valueChanged, endEdit.
    void stepValueNormalized(float step);
    // A wheel turn of `distance` notches as such a step: wheelInc a notch, a tenth of it
    // with kZoomModifier.
    void stepByWheel(float distance, const CButtonState& buttons);
    // +1 for the up and right arrow keys, -1 for down and left, 0 for any other key.
    static int32_t arrowKeyDirection(const VstKeyCode& keyCode);

    IControlListener* listener;
    int32_t tag;
    float value = 0.f;
    float minValue = 0.f;
    float maxValue = 1.f;
    float defaultValue = 0.5f;
    float wheelInc = 0.1f;
    int32_t editing = 0;
};

} // namespace VSTGUI
