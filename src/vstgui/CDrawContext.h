// Drawing surface handed to CView::draw: a thin wrapper over a cairo context whose
// user space is the frame's unzoomed coordinates (the frame applies the zoom).
#pragma once

#include "vstgui/CColor.h"
#include "vstgui/CFontDesc.h"
#include "vstgui/CRect.h"

typedef struct _cairo cairo_t;

namespace VSTGUI {

enum CDrawStyle : int32_t {
    kDrawStroked = 0,
    kDrawFilled,
    kDrawFilledAndStroked,
};

enum CHoriTxtAlign : int32_t {
    kLeftText = 0,
    kCenterText,
    kRightText,
};

class CDrawContext {
public:
    // `scaleFactor` is the device pixels per unit of user space (the frame's zoom).
    CDrawContext(cairo_t* cairo, double scaleFactor);
    ~CDrawContext();
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    void setFillColor(const CColor& color) { fillColor = color; }
    const CColor& getFillColor() const { return fillColor; }
    void setFrameColor(const CColor& color) { frameColor = color; }
    const CColor& getFrameColor() const { return frameColor; }
    void setFontColor(const CColor& color) { fontColor = color; }
    const CColor& getFontColor() const { return fontColor; }
    void setFont(const CFontDesc* font) { this->font = font; }
    const CFontDesc* getFont() const { return font; }
    void setLineWidth(CCoord width) { lineWidth = width; }
    CCoord getLineWidth() const { return lineWidth; }
    void setGlobalAlpha(float alpha) { globalAlpha = alpha; }
    float getGlobalAlpha() const { return globalAlpha; }

    void drawLine(const CPoint& start, const CPoint& end);
    void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked);
    void drawEllipse(const CRect& rect, CDrawStyle style = kDrawStroked);
    // Draws the text inside `rect`, vertically centred (multi-line text from its top).
    void drawString(UTF8StringPtr text, const CRect& rect, CHoriTxtAlign align = kCenterText,
                    bool antialias = true);
    CCoord getStringWidth(UTF8StringPtr text);
    // Width and height of the text laid out in the current font (lines split at '\n').
    CPoint getStringSize(UTF8StringPtr text);
    // Caret positions in one line of text laid out in the current font, as drawString
    // lays it out: the x (from the text's left edge) of the caret before byte `index`,
    // and the byte index (between code points) of the caret nearest to `x`.
    CCoord getStringIndexOffset(UTF8StringPtr text, int32_t index);
    int32_t getStringIndexAt(UTF8StringPtr text, CCoord x);

    void saveGlobalState();
    void restoreGlobalState();
    void setClipRect(const CRect& rect);
    // Moves the origin of user space (used by containers for their children).
    void translate(const CPoint& offset);

    double getScaleFactor() const { return scaleFactor; }
    cairo_t* getCairo() const { return cairo; }

private:
    void setSourceColor(const CColor& color);

    cairo_t* cairo;
    double scaleFactor;
    CColor fillColor = kWhiteCColor;
    CColor frameColor = kBlackCColor;
    CColor fontColor = kBlackCColor;
    const CFontDesc* font = nullptr;
    CCoord lineWidth = 1;
    float globalAlpha = 1.f;
};

} // namespace VSTGUI
