/*
 * Keeps the label's text, draws it over the inherited background and measures it to resize the
 * label. setText marks the view dirty only when the text really changes.
 */
#include "vstgui/CTextLabel.h"

#include "vstgui/CDrawContext.h"
#include "vstgui/TreeDump.h"

#include <cairo.h>

namespace VSTGUI {

CTextLabel::CTextLabel(const CRect& size, UTF8StringPtr text, CBitmap* background, int32_t style)
    : CParamDisplay(size, background, style), text(text)
{
}

void CTextLabel::setText(const UTF8String& newText)
{
    if (text == newText)
        return;
    text = newText;
    setDirty(true);
}

bool CTextLabel::sizeToFit()
{
    if (text.empty() || !font)
        return false;
    // A 1×1 image surface exists only to get a cairo context that can measure text. The inner
    // block ends the CDrawContext before cairo and its surface are destroyed.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cairo = cairo_create(surface);
    CCoord width = 0;
    {
        CDrawContext context(cairo, 1.0);
        context.setFont(font);
        width = context.getStringWidth(text.data());
    }
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    if (width <= 0)
        return false;
    CRect rect = size;
    // The text inset counts on both sides: a 40 wide text with an inset x of 3 gives a width of
    // 46.
    rect.setWidth(width + textInset.x * 2);
    setViewSize(rect);
    return true;
}

void CTextLabel::draw(CDrawContext* context)
{
    drawBack(context);
    drawText(context, text.data(), size);
    setDirty(false);
}

std::string CTextLabel::describe() const
{
    return CView::describe() + " text=" + quoteForDump(text.getString());
}

} // namespace VSTGUI
