/*
 * Implements a single-line text entry built on a label. A click focuses the control, and takeFocus
 * copies the label text into an EditableText buffer with everything selected. Keys, clicks and
 * clipboard text then edit that buffer, and draw shows the selection or the caret. Losing focus
 * commits unless Escape cancelled: the typed text is converted to a number, and only if that
 * succeeds does it become the label text and value, reported between beginEdit and endEdit. Caret
 * hit-testing measures text in the same font and zoom as drawing.
 */
#include "vstgui/CTextEdit.h"

#include "vstgui/CDrawContext.h"
#include "vstgui/CFrame.h"
#include "vstgui/TreeDump.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace VSTGUI {

CTextEdit::CTextEdit(const CRect& size, IControlListener* listener, int32_t tag, UTF8StringPtr text,
                     CBitmap* background, int32_t style)
    : CTextLabel(size, text, background, style)
{
    // The label constructor takes no listener or tag, so both are set here.
    setListener(listener);
    this->tag = tag;
}

void CTextEdit::setStringToValueFunction(StringToValueFunction&& function)
{
    stringToValue = std::move(function);
}

void CTextEdit::setText(const UTF8String& newText)
{
    CTextLabel::setText(newText);
}

CMouseEventResult CTextEdit::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    // The first click only starts editing. Caret placement begins with the next click. When a
    // frame is present, focus goes through it; otherwise editing starts directly.
    if (!editingText) {
        // The entry starts with the whole text selected.
        if (CFrame* frame = getFrame())
            frame->setFocusView(this);
        else
            takeFocus();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    if (buttons.isDoubleClick())
        field.selectAll();
    else
        field.setCaret(offsetAt(where), (buttons() & kShift) != 0);
    setDirty(true);
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::takeFocus()
{
    // The buffer starts as a copy; the label text stays the same until commit.
    field = EditableText(text.getString());
    field.selectAll();
    editingText = true;
    cancelled = false;
    setDirty(true);
}

void CTextEdit::looseFocus()
{
    if (!editingText)
        return;
    editingText = false;
    if (!cancelled)
        commit();
    // Cleared after the check, so the next entry commits again by default.
    cancelled = false;
    setDirty(true);
}

void CTextEdit::commit()
{
    const UTF8String typed(field.text());
    // Starts at the current value, so a converter that returns true without writing keeps the
    // value.
    float newValue = getValue();
    bool converted = false;
    if (stringToValue) {
        converted = stringToValue(typed.data(), newValue, this);
    } else {
        char* end = nullptr;
        // strtof reads a leading number. Example: "12.5 dB" gives 12.5, while "dB" leaves end at
        // the start, so nothing changes and the typed text is dropped.
        newValue = std::strtof(typed.data(), &end);
        converted = end != typed.data();
    }
    if (!converted)
        return;
    // Holds a reference while the listener runs, since it may remove this view.
    remember();
    CTextLabel::setText(typed);
    beginEdit();
    setValue(newValue);
    valueChanged();
    endEdit();
    forget();
}

int32_t CTextEdit::onCommandKey(const VstKeyCode& keyCode)
{
    switch (keyCode.character) {
    case 'a':
    case 'A':
        field.selectAll();
        setDirty(true);
        return 1;
    case 'v':
    case 'V':
        if (CFrame* frame = getFrame())
            frame->requestClipboardText(this);
        return 1;
    default:
        return -1;
    }
}

int32_t CTextEdit::onKeyDown(VstKeyCode& keyCode)
{
    if (!editingText)
        return -1;
    // With control (command on macOS) a key is a command, never text.
    if ((keyCode.modifier & (MODIFIER_CONTROL | MODIFIER_COMMAND)) && (keyCode.virt == 0 || keyCode.virt == VKEY_SPACE))
        return onCommandKey(keyCode);
    const bool extend = (keyCode.modifier & MODIFIER_SHIFT) != 0;
    CFrame* frame = getFrame();
    switch (keyCode.virt) {
    case VKEY_RETURN:
    case VKEY_ENTER:
        // When this is the frame's focus view, leaving goes through the frame so its focus is
        // cleared too; otherwise looseFocus is called directly.
        if (frame && frame->getFocusView() == this)
            frame->setFocusView(nullptr);
        else
            looseFocus();
        return 1;
    case VKEY_ESCAPE:
        // Set before focus leaves so that looseFocus skips the commit.
        cancelled = true;
        if (frame && frame->getFocusView() == this)
            frame->setFocusView(nullptr);
        else
            looseFocus();
        return 1;
    case VKEY_BACK:
        field.deleteBackward();
        break;
    case VKEY_DELETE:
        field.deleteForward();
        break;
    case VKEY_LEFT:
        field.moveLeft(extend);
        break;
    case VKEY_RIGHT:
        field.moveRight(extend);
        break;
    case VKEY_HOME:
        field.moveHome(extend);
        break;
    case VKEY_END:
        field.moveEnd(extend);
        break;
    case VKEY_SPACE:
        field.insert(" ");
        break;
    case 0:
        // Control characters and DEL are rejected and reported as unhandled.
        if (keyCode.character < 0x20 || keyCode.character == 0x7F)
            return -1;
        field.insert(utf8Of(static_cast<char32_t>(keyCode.character)));
        break;
    default:
        // Other virtual keys are swallowed without changing the text or redrawing.
        return 1;
    }
    setDirty(true);
    return 1;
}

void CTextEdit::onClipboardText(const std::string& pasted)
{
    if (!editingText)
        return;
    // Only the first line of the pasted text is inserted.
    field.insert(firstLineText(pasted));
    setDirty(true);
}

bool CTextEdit::removed(CView* parent)
{
    // Leaving the view tree ends an entry without committing it.
    editingText = false;
    return CTextLabel::removed(parent);
}

CRect CTextEdit::textBox() const
{
    CRect box = size;
    box.inset(textInset.x, textInset.y);
    return box;
}

CCoord CTextEdit::entryTextLeft(CDrawContext& context, const CRect& box) const
{
    const std::string& line = field.text();
    const CCoord width = context.getStringWidth(line.c_str());
    // Text that fits is placed by alignment. Longer text scrolls so the caret stays visible.
    // Example: box width 100 and caret at 150 give left = box.left - 51, which puts the caret at
    // box.left + 99.
    if (width <= box.getWidth()) {
        switch (horiAlign) {
        case kLeftText:
            return box.left;
        case kRightText:
            return box.right - width;
        case kCenterText:
            break;
        }
        // Centred. Example: box width 100 and text width 40 give box.left + 30.
        return box.left + (box.getWidth() - width) / 2;
    }
    const CCoord caretX = context.getStringIndexOffset(line.c_str(), static_cast<int32_t>(field.caret()));
    return box.left - std::max<CCoord>(0, caretX - (box.getWidth() - 1));
}

std::size_t CTextEdit::offsetAt(const CPoint& where) const
{
    // Measured at the frame's zoom, as the text is drawn.
    const CFrame* frame = getFrame();
    const double zoom = frame ? frame->getZoom() : 1.0;
    // A 1 by 1 scratch surface scaled by the zoom exists only to measure the text.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cairo = cairo_create(surface);
    cairo_scale(cairo, zoom, zoom);
    int32_t offset = 0;
    {
        CDrawContext context(cairo, zoom);
        context.setFont(font);
        const CCoord left = entryTextLeft(context, textBox());
        offset = context.getStringIndexAt(field.text().c_str(), where.x - left);
    }
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    // A negative hit index is clamped to offset 0.
    return static_cast<std::size_t>(std::max(0, offset));
}

void CTextEdit::draw(CDrawContext* context)
{
    if (!editingText) {
        CTextLabel::draw(context);
        return;
    }
    drawBack(context);
    if (style & (kNoTextStyle | kNoDrawStyle)) {
        setDirty(false);
        return;
    }
    const CRect box = textBox();
    const std::string& line = field.text();
    context->setFont(font);
    const CCoord left = entryTextLeft(*context, box);
    CCoord lineHeight = context->getStringSize(line.c_str()).y;
    // An empty line measures zero height, so the height of a space is used to keep the caret
    // visible.
    if (lineHeight <= 0)
        lineHeight = context->getStringSize(" ").y;
    // Vertically centred, as drawString places the text.
    const CCoord top = box.top + std::max<CCoord>(0, (box.getHeight() - lineHeight) / 2);
    auto caretX = [&](std::size_t offset) {
        return left + context->getStringIndexOffset(line.c_str(), static_cast<int32_t>(offset));
    };

    context->saveGlobalState();
    context->setClipRect(box);
    if (field.hasSelection()) {
        context->setFillColor(kSelectionColor);
        context->drawRect(CRect(caretX(field.selectionStart()), top, caretX(field.selectionEnd()), top + lineHeight),
                          kDrawFilled);
    }
    context->setFontColor(fontColor);
    const CCoord width = context->getStringWidth(line.c_str());
    // The text is always drawn left-aligned at the computed left, so alignment and scrolling come
    // only from entryTextLeft; the clip rectangle hides anything outside the box.
    context->drawString(line.c_str(), CRect(left, box.top, left + width + 1, box.bottom), kLeftText);
    if (!field.hasSelection()) {
        // A caret of whole device pixels on the pixel grid, one per 100 % of zoom (no blinking).
        const double scale = context->getScaleFactor() > 0 ? context->getScaleFactor() : 1.0;
        const double pixels = std::max(1.0, std::round(scale));
        // Example: at scale 2 with the caret at 10.3, floor(20.6) = 20 plus 1 gives 21, divided by
        // 2 is 10.5; the line is 2 device pixels wide, which is 1 unit.
        const CCoord x = (std::floor(caretX(field.caret()) * scale) + pixels / 2) / scale;
        context->setFrameColor(fontColor);
        context->setLineWidth(pixels / scale);
        context->drawLine(CPoint(x, top), CPoint(x, top + lineHeight));
    }
    context->restoreGlobalState();
    setDirty(false);
}

std::string CTextEdit::describe() const
{
    std::string line = CControl::describe() + " text=" + quoteForDump(text.getString());
    if (editingText) {
        // The caret and selection are reported as code-point indices, converted by codePointIndex
        // from the buffer's offsets.
        line += " editing=" + quoteForDump(field.text()) + " caret=" + std::to_string(field.codePointIndex(field.caret()))
                + " selection=" + std::to_string(field.codePointIndex(field.selectionStart())) + ","
                + std::to_string(field.codePointIndex(field.selectionEnd()));
    }
    return line;
}

} // namespace VSTGUI
