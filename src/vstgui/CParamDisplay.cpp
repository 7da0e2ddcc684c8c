/*
 * Implements a control that draws its value as text over a background. Each appearance setter
 * stores its value and marks the view dirty so that it is redrawn. draw works in two steps:
 * drawBack paints the bitmap or backColor and strokes a frame, then drawText writes displayText
 * inset by textInset. Style bits can switch off each step.
 */
#include "vstgui/CParamDisplay.h"

#include "vstgui/CBitmap.h"

#include <cstdio>

namespace VSTGUI {

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, int32_t style)
    : CControl(size, nullptr, -1, background), font(kNormalFont), style(style)
{
    // The display holds one reference to its font from construction until destruction.
    font->remember();
}

CParamDisplay::~CParamDisplay()
{
    font->forget();
}

void CParamDisplay::setFont(CFontRef newFont)
{
    // A null font is ignored and the current one is kept.
    if (!newFont)
        return;
    // The new font is remembered before the old one is forgotten, so setting the same font again
    // never drops its count to zero in between.
    newFont->remember();
    font->forget();
    font = newFont;
    setDirty(true);
}

void CParamDisplay::setFontColor(const CColor& color)
{
    fontColor = color;
    setDirty(true);
}

void CParamDisplay::setBackColor(const CColor& color)
{
    backColor = color;
    setDirty(true);
}

void CParamDisplay::setFrameColor(const CColor& color)
{
    frameColor = color;
    setDirty(true);
}

void CParamDisplay::setHoriAlign(CHoriTxtAlign align)
{
    horiAlign = align;
    setDirty(true);
}

void CParamDisplay::setStyle(int32_t newStyle)
{
    style = newStyle;
    setDirty(true);
}

void CParamDisplay::setValueToStringFunction(ValueToStringFunction&& function)
{
    valueToString = std::move(function);
    setDirty(true);
}

std::string CParamDisplay::displayText() const
{
    char text[256] = {};
    // The function writes into the 256-byte buffer and returns true to have that text used; false
    // falls back to the number format. The const_cast is there because the callback takes a
    // non-const display.
    if (valueToString && valueToString(getValue(), text, const_cast<CParamDisplay*>(this)))
        return text;
    // Example: 3.14159 gives "3.14".
    std::snprintf(text, sizeof text, "%2.2f", static_cast<double>(getValue()));
    return text;
}

void CParamDisplay::drawBack(CDrawContext* context)
{
    // A transparent display skips the background, but its frame is still drawn unless a style bit
    // turns it off.
    if (!getTransparency()) {
        if (CBitmap* bitmap = getDrawBackground()) {
            bitmap->draw(context, size);
        } else {
            context->setFillColor(backColor);
            context->drawRect(size, kDrawFilled);
        }
    }
    // Either kNoFrame or kNoDrawStyle suppresses the one-unit frame.
    if (!(style & (kNoFrame | kNoDrawStyle))) {
        context->setFrameColor(frameColor);
        context->setLineWidth(1);
        context->drawRect(size, kDrawStroked);
    }
}

void CParamDisplay::drawText(CDrawContext* context, UTF8StringPtr text, const CRect& rect)
{
    if (style & (kNoTextStyle | kNoDrawStyle))
        return;
    CRect inner = rect;
    inner.inset(textInset.x, textInset.y);
    context->setFont(font);
    context->setFontColor(fontColor);
    context->drawString(text, inner, horiAlign);
}

void CParamDisplay::draw(CDrawContext* context)
{
    drawBack(context);
    drawText(context, displayText().c_str(), size);
    setDirty(false);
}

} // namespace VSTGUI
