#include "vstgui/CTextEdit.h"

#include "vstgui/CDrawContext.h"
#include "vstgui/CFrame.h"
#include "vstgui/TreeDump.h"

#include <cstdlib>

namespace VSTGUI {
namespace {

void appendUtf8(std::string& text, int32_t codePoint)
{
    const auto c = static_cast<uint32_t>(codePoint);
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void removeLastCodePoint(std::string& text)
{
    while (!text.empty()) {
        const auto last = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((last & 0xC0) != 0x80)
            break;
    }
}

} // namespace

CTextEdit::CTextEdit(const CRect& size, IControlListener* listener, int32_t tag, UTF8StringPtr text,
                     CBitmap* background, int32_t style)
    : CTextLabel(size, text, background, style)
{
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
    if (!editingText) {
        if (CFrame* frame = getFrame())
            frame->setFocusView(this);
        else
            takeFocus();
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::takeFocus()
{
    editText = text;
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
    cancelled = false;
    setDirty(true);
}

void CTextEdit::commit()
{
    float newValue = getValue();
    bool converted = false;
    if (stringToValue) {
        converted = stringToValue(editText.data(), newValue, this);
    } else {
        char* end = nullptr;
        newValue = std::strtof(editText.data(), &end);
        converted = end != editText.data();
    }
    if (!converted)
        return;
    remember();
    CTextLabel::setText(editText);
    beginEdit();
    setValue(newValue);
    valueChanged();
    endEdit();
    forget();
}

int32_t CTextEdit::onKeyDown(VstKeyCode& keyCode)
{
    if (!editingText)
        return -1;
    CFrame* frame = getFrame();
    switch (keyCode.virt) {
    case VKEY_RETURN:
    case VKEY_ENTER:
        if (frame && frame->getFocusView() == this)
            frame->setFocusView(nullptr);
        else
            looseFocus();
        return 1;
    case VKEY_ESCAPE:
        cancelled = true;
        if (frame && frame->getFocusView() == this)
            frame->setFocusView(nullptr);
        else
            looseFocus();
        return 1;
    case VKEY_BACK: {
        std::string edited = editText.getString();
        removeLastCodePoint(edited);
        editText = UTF8String(edited);
        setDirty(true);
        return 1;
    }
    case 0:
        if (keyCode.character >= 0x20 && keyCode.character != 0x7F) {
            std::string edited = editText.getString();
            appendUtf8(edited, keyCode.character);
            editText = UTF8String(edited);
            setDirty(true);
            return 1;
        }
        return -1;
    case VKEY_SPACE: {
        std::string edited = editText.getString() + " ";
        editText = UTF8String(edited);
        setDirty(true);
        return 1;
    }
    default:
        return 1;
    }
}

bool CTextEdit::removed(CView* parent)
{
    // Leaving the view tree ends an entry without committing it.
    editingText = false;
    return CTextLabel::removed(parent);
}

void CTextEdit::draw(CDrawContext* context)
{
    if (!editingText) {
        CTextLabel::draw(context);
        return;
    }
    drawBack(context);
    drawText(context, (editText.getString() + "|").c_str(), size);
    setDirty(false);
}

std::string CTextEdit::describe() const
{
    std::string line = CControl::describe() + " text=" + quoteForDump(text.getString());
    if (editingText)
        line += " editing=" + quoteForDump(editText.getString());
    return line;
}

} // namespace VSTGUI
