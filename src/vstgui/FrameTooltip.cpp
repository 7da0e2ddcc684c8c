/*
 * Draws a tooltip: the text in a pale box just below and to the right of the pointer, moved so
 * that it stays inside the given bounds.
 */
#include "vstgui/FrameInternals.h"

#include <algorithm>

namespace VSTGUI {

// Empty text draws nothing. The box is the text size plus 4 on each side. It goes 8 right of and
// 18 below the pointer. If it would pass the right edge it is aligned to that edge, but not past
// the left edge; if it would pass the bottom it moves above the pointer, 4 units clear, but not
// past the top. Example: bottom 300, pointer y 290, box height 22: 308 + 22 > 300, so top = 290 −
// 4 − 22 = 264.
void drawTooltip(CDrawContext& context, const std::string& text, const CPoint& where, const CRect& bounds)
{
    if (text.empty())
        return;
    context.setFont(kNormalFont);
    const CPoint textSize = context.getStringSize(text.c_str());
    constexpr CCoord kPadding = 4;
    CRect box(0, 0, textSize.x + 2 * kPadding, textSize.y + 2 * kPadding);
    // Below and right of the pointer, kept inside the frame.
    CCoord left = where.x + 8;
    CCoord top = where.y + 18;
    if (left + box.getWidth() > bounds.right)
        left = std::max(bounds.left, bounds.right - box.getWidth());
    if (top + box.getHeight() > bounds.bottom)
        top = std::max(bounds.top, where.y - 4 - box.getHeight());
    box.moveTo(left, top);
    context.setFillColor(CColor(255, 255, 225, 255));
    context.setFrameColor(CColor(90, 90, 90, 255));
    context.setLineWidth(1);
    context.drawRect(box, kDrawFilledAndStroked);
    context.setFontColor(kBlackCColor);
    CRect inner = box;
    inner.inset(kPadding, kPadding);
    context.drawString(text.c_str(), inner, kLeftText);
}

} // namespace VSTGUI
