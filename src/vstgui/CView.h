// Base of every view: a rectangle in its parent's coordinates, drawn into a
// CDrawContext, receiving mouse, wheel and key events.
#pragma once

#include "vstgui/CBaseObject.h"
#include "vstgui/CButtonState.h"
#include "vstgui/CRect.h"
#include "vstgui/Events.h"
#include "vstgui/UTF8String.h"

#include <map>
#include <string>
#include <vector>

namespace VSTGUI {

class CBitmap;
class CDrawContext;
class CFrame;
class CViewContainer;

// Attribute id under which a view keeps its tooltip text (a zero-terminated UTF-8 string).
inline constexpr CViewAttributeID kCViewTooltipAttribute = 0x63767474; // 'cvtt'

class CView : public CBaseObject {
public:
    explicit CView(const CRect& size);
    ~CView() override;

    virtual void draw(CDrawContext* context);
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);

    virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseCancel();
    virtual bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                         const CButtonState& buttons);
    // Returns 1 when the key was used, -1 when not.
    virtual int32_t onKeyDown(VstKeyCode& keyCode);
    virtual int32_t onKeyUp(VstKeyCode& keyCode);
    // Whether `where` (in the parent's coordinates) lies on this view.
    virtual bool hitTest(const CPoint& where, const CButtonState& buttons = -1);

    virtual void setDirty(bool state = true);
    bool isDirty() const { return dirty; }
    virtual void invalid();
    virtual void invalidRect(const CRect& rect);

    virtual void setViewSize(const CRect& rect, bool invalidate = true);
    const CRect& getViewSize() const { return size; }
    CCoord getWidth() const { return size.getWidth(); }
    CCoord getHeight() const { return size.getHeight(); }
    virtual void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
    const CRect& getMouseableArea() const { return mouseableArea; }

    virtual void setMouseEnabled(bool state = true);
    bool getMouseEnabled() const { return mouseEnabled; }
    virtual void setTransparency(bool state);
    bool getTransparency() const { return transparent; }
    virtual void setVisible(bool state);
    bool isVisible() const { return visible; }
    virtual void setAlphaValue(float alpha);
    float getAlphaValue() const { return alphaValue; }

    virtual void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }
    CBitmap* getDrawBackground() const { return background; }

    // The tooltip text (copied); null or "" removes it.
    void setTooltipText(UTF8StringPtr text);
    // The tooltip text, "" when none.
    std::string getTooltipText() const;

    bool setAttribute(CViewAttributeID id, uint32_t inSize, const void* inData);
    bool getAttributeSize(CViewAttributeID id, uint32_t& outSize) const;
    bool getAttribute(CViewAttributeID id, uint32_t inSize, void* outData, uint32_t& outSize) const;
    bool removeAttribute(CViewAttributeID id);

    virtual bool attached(CView* parent);
    virtual bool removed(CView* parent);
    bool isAttached() const { return parentView != nullptr; }
    CView* getParentView() const { return parentView; }
    CFrame* getFrame() const;

    virtual bool wantsFocus() const { return false; }
    virtual void takeFocus() {}
    virtual void looseFocus() {}
    // The clipboard's text, asked for by this view with CFrame::requestClipboardText.
    virtual void onClipboardText(const std::string& text) {}

    // Converts between this view's parent coordinates and frame (unzoomed) coordinates.
    CPoint& localToFrame(CPoint& point) const;
    CPoint& frameToLocal(CPoint& point) const;

    // One line of the view tree dump: the view's own attributes (see CFrame::dumpTree).
    virtual std::string describe() const;

protected:
    CRect size;
    CRect mouseableArea;
    CView* parentView = nullptr;
    CBitmap* background = nullptr;

private:
    std::map<CViewAttributeID, std::vector<uint8_t>> attributes;
    float alphaValue = 1.f;
    bool dirty = false;
    bool mouseEnabled = true;
    bool transparent = false;
    bool visible = true;
};

} // namespace VSTGUI
