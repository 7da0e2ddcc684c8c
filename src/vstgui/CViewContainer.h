// A view holding child views (in its own coordinates, origin at its top left),
// drawn bottom to top; mouse events go to the children top-down.
#pragma once

#include "vstgui/CColor.h"
#include "vstgui/CView.h"

#include <vector>

namespace VSTGUI {

class CViewContainer : public CView {
public:
    explicit CViewContainer(const CRect& size);
    ~CViewContainer() override;

    // Adds on top of the other children; the container takes over the caller's reference.
    virtual bool addView(CView* view);
    virtual bool addView(CView* view, CView* before);
    // Removes the child; with `withForget` the container drops its reference.
    virtual bool removeView(CView* view, bool withForget = true);
    virtual bool removeAll(bool withForget = true);
    bool isChild(CView* view) const;
    uint32_t getNbViews() const { return static_cast<uint32_t>(children.size()); }
    CView* getView(uint32_t index) const;
    const std::vector<CView*>& getChildren() const { return children; }
    // The topmost visible child under `where` (this container's parent coordinates).
    CView* getViewAt(const CPoint& where) const;

    void setBackgroundColor(const CColor& color);
    const CColor& getBackgroundColor() const { return backgroundColor; }

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    bool removed(CView* parent) override;

protected:
    virtual void drawBackgroundRect(CDrawContext* context, const CRect& rect);
    // Draws the visible children in order, each clipped to its own rectangle.
    void drawChildren(CDrawContext* context);

    std::vector<CView*> children;
    CView* mouseDownView = nullptr;
    CColor backgroundColor = kTransparentCColor;

    // Ends the drag of the child that tracks the mouse, if any (CView::onMouseCancel).
    CMouseEventResult cancelMouseDownView();

private:
    // Whether a child may take a mouse event at `local` (container coordinates): it is
    // still a child (an earlier handler may have removed it), visible, takes the mouse
    // and is hit there.
    bool takesMouseAt(CView* view, const CPoint& local, const CButtonState& buttons) const;
};

} // namespace VSTGUI
