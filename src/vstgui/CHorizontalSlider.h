// A horizontal slider: a background bitmap and a handle bitmap whose left edge
// travels from minPos (value 0) to maxPos (value 1), both given in the parent's
// coordinates. A click off the handle moves the handle's centre there; a drag moves
// it with the mouse (kZoomModifier: ten times finer); the wheel steps it.
#pragma once

#include "vstgui/CControl.h"

namespace VSTGUI {

class CSlider : public CControl {
public:
    CSlider(const CRect& size, IControlListener* listener, int32_t tag, int32_t minPos, int32_t maxPos,
            CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
            int32_t style = kLeft | kHorizontal);
    ~CSlider() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;

    void setStyle(int32_t newStyle) { style = newStyle; }
    int32_t getStyle() const { return style; }
    void setHandle(CBitmap* bitmap);
    CBitmap* getHandle() const { return handle; }
    // Handle travel in parent coordinates (left edge of the handle at 0 and at 1).
    CCoord getMinPos() const { return minPos; }
    CCoord getMaxPos() const { return maxPos; }
    // The handle's rectangle at the current value, in parent coordinates.
    CRect handleRect() const;

private:
    bool inverse() const;
    float positionToValue(CCoord handleLeft) const;

    CBitmap* handle;
    CPoint offset;
    int32_t style;
    CCoord minPos;
    CCoord maxPos;
    bool dragging = false;
    CCoord dragStartX = 0;
    float dragStartValue = 0.f;
    bool fine = false;
};

class CHorizontalSlider : public CSlider {
public:
    CHorizontalSlider(const CRect& size, IControlListener* listener, int32_t tag, int32_t minPos,
                      int32_t maxPos, CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
                      int32_t style = kLeft);
};

} // namespace VSTGUI
