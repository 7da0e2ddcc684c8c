// A rotary knob: a background bitmap and a handle drawn on a 270° arc from the
// lower left (value 0) clockwise to the lower right (value 1). Dragged linearly
// (right/up raises the value) or by the angle of the mouse around its centre, as the
// editor's knob mode says; the wheel steps it; kZoomModifier (shift) makes both fine.
#pragma once

#include "vstgui/CColor.h"
#include "vstgui/CControl.h"

namespace VSTGUI {

class CKnobBase : public CControl {
public:
    CKnobBase(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background);

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;

    void setStartAngle(float angle) { startAngle = angle; }
    float getStartAngle() const { return startAngle; }
    void setRangeAngle(float angle) { rangeAngle = angle; }
    float getRangeAngle() const { return rangeAngle; }
    // Pixels of linear drag for the whole range (fine drag: ten times as many).
    void setDragRange(CCoord pixels) { dragRange = pixels; }
    CCoord getDragRange() const { return dragRange; }

    // Angle (radians, counter-clockwise from 3 o'clock) of the handle at a value.
    float valueToAngle(float value) const;
    // Value of a point (parent coordinates) by its angle around the centre.
    float pointToValue(const CPoint& where) const;

protected:
    int32_t knobMode() const;

    float startAngle;
    float rangeAngle;
    CCoord dragRange = 200;
    bool dragging = false;
    int32_t dragMode = kLinearMode;
    CPoint dragStart;
    float dragStartValue = 0.f;
    float lastAngleValue = 0.f;
    bool fine = false;
};

class CKnob : public CKnobBase {
public:
    enum DrawStyle : int32_t {
        kLegacyHandleLineDrawing = 1 << 0,
        kHandleCircleDrawing = 1 << 1,
        kCoronaDrawing = 1 << 2,
        kCoronaFromCenter = 1 << 3,
        kCoronaInverted = 1 << 4,
        kCoronaLineDashDot = 1 << 5,
        kCoronaOutline = 1 << 6,
        kCoronaLineCapButt = 1 << 7,
        kSkipHandleDrawing = 1 << 8,
    };

    CKnob(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
          CBitmap* handle, const CPoint& offset = CPoint(0, 0), int32_t drawStyle = kLegacyHandleLineDrawing);
    ~CKnob() override;

    void draw(CDrawContext* context) override;

    void setDrawStyle(int32_t style);
    int32_t getDrawStyle() const { return drawStyle; }
    void setHandleBitmap(CBitmap* bitmap);
    CBitmap* getHandleBitmap() const { return handle; }
    void setColorHandle(const CColor& color) { colorHandle = color; }
    const CColor& getColorHandle() const { return colorHandle; }
    // Distance of the handle's centre from the knob's rim.
    void setInsetValue(CCoord inset) { insetValue = inset; }
    CCoord getInsetValue() const { return insetValue; }
    // Centre of the handle at the current value, in parent coordinates.
    CPoint handleCenter() const;

private:
    CBitmap* handle;
    CPoint offset;
    int32_t drawStyle;
    CColor colorHandle = kWhiteCColor;
    CCoord insetValue = 3;
};

// A knob drawn as one of the equal frames stacked vertically in its bitmap.
class CAnimKnob : public CKnobBase {
public:
    CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
              const CPoint& offset = CPoint(0, 0));
    CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag, int32_t subPixmaps,
              CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    int32_t getNumSubPixmaps() const { return subPixmaps; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    // The frame shown at the current value.
    int32_t currentFrame() const;

private:
    int32_t subPixmaps;
    CCoord heightOfOneImage;
    CPoint offset;
};

} // namespace VSTGUI
