// A control that shows its value as text: background colour, frame, text in a
// font and colour. Its text comes from the value-to-string function, else "%.2f".
#pragma once

#include "vstgui/CColor.h"
#include "vstgui/CControl.h"
#include "vstgui/CDrawContext.h"
#include "vstgui/CFontDesc.h"

#include <functional>

namespace VSTGUI {

// Base for value displays such as COptionMenu. A subclass changes the shown text by overriding
// displayText and reuses drawBack and drawText.
class CParamDisplay : public CControl {
public:
    using ValueToStringFunction = std::function<bool(float value, char utf8String[256], CParamDisplay* display)>;

    // Created with no listener and tag -1; a subclass that reports changes must set these itself.
    CParamDisplay(const CRect& size, CBitmap* background = nullptr, int32_t style = 0);
    ~CParamDisplay() override;

    void draw(CDrawContext* context) override;

    virtual void setFont(CFontRef font);
    CFontRef getFont() const { return font; }
    virtual void setFontColor(const CColor& color);
    const CColor& getFontColor() const { return fontColor; }
    virtual void setBackColor(const CColor& color);
    const CColor& getBackColor() const { return backColor; }
    virtual void setFrameColor(const CColor& color);
    const CColor& getFrameColor() const { return frameColor; }
    virtual void setHoriAlign(CHoriTxtAlign align);
    CHoriTxtAlign getHoriAlign() const { return horiAlign; }
    // Unlike the other setters, this one does not mark the view dirty, so a redraw has to be
    // requested separately.
    virtual void setTextInset(const CPoint& inset) { textInset = inset; }
    const CPoint& getTextInset() const { return textInset; }
    virtual void setStyle(int32_t newStyle);
    int32_t getStyle() const { return style; }
    void setValueToStringFunction(ValueToStringFunction&& function);

    // The text shown for the current value.
    virtual std::string displayText() const;

protected:
    void drawBack(CDrawContext* context);
    void drawText(CDrawContext* context, UTF8StringPtr text, const CRect& rect);

    // Never null after construction, because setFont ignores null.
    CFontRef font;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CHoriTxtAlign horiAlign = kCenterText;
    CPoint textInset;
    // drawBack and drawText read kNoFrame, kNoDrawStyle and kNoTextStyle here; subclasses test
    // their own bits in the same field, as COptionMenu does with kCheckStyle.
    int32_t style;
    // When empty, displayText uses the "%2.2f" format.
    ValueToStringFunction valueToString;
};

} // namespace VSTGUI
