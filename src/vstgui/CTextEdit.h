// A label the user can type into, as into a text field: a left click starts an
// entry with the whole text selected (typing replaces it); the caret moves with
// Left, Right, Home and End (with shift they extend the selection), Backspace and
// Delete remove the selection or one character, control+A and a double click
// select all, a click inside an entry places the caret, control+V pastes the
// clipboard's first line (on screen). Enter (or the focus moving away) commits,
// Escape cancels. On commit the text becomes the value through the string-to-value
// function (else read as a number), reported to the listener between beginEdit and
// endEdit.
#pragma once

#include "vstgui/CTextLabel.h"
#include "vstgui/EditableText.h"

#include <functional>

namespace VSTGUI {

class CTextEdit : public CTextLabel {
public:
    using StringToValueFunction = std::function<bool(UTF8StringPtr text, float& result, CTextEdit* textEdit)>;

    CTextEdit(const CRect& size, IControlListener* listener, int32_t tag, UTF8StringPtr text = nullptr,
              CBitmap* background = nullptr, int32_t style = 0);

    void setStringToValueFunction(StringToValueFunction&& function);
    void setText(const UTF8String& newText) override;
    // While editing: the text typed so far, with its caret and selection.
    UTF8String getEditText() const { return UTF8String(field.text()); }
    const EditableText& getEditField() const { return field; }
    bool isEditingText() const { return editingText; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;
    void onClipboardText(const std::string& text) override;
    bool wantsFocus() const override { return true; }
    void takeFocus() override;
    void looseFocus() override;
    bool removed(CView* parent) override;
    std::string describe() const override;

    // The colour behind selected text.
    static constexpr CColor kSelectionColor {58, 98, 168, 255};

private:
    void commit();
    // A key with control held: control+A selects all, control+V pastes; others do nothing.
    int32_t onCommandKey(const VstKeyCode& keyCode);
    // The box the text lies in, and the x where the entry's text starts in it: aligned
    // as the label aligns its text, or, when the text is wider than the box, scrolled
    // just enough to show the caret.
    CRect textBox() const;
    CCoord entryTextLeft(CDrawContext& context, const CRect& box) const;
    // The caret offset in the entry's text nearest to `where` (parent coordinates).
    std::size_t offsetAt(const CPoint& where) const;

    StringToValueFunction stringToValue;
    EditableText field;
    bool editingText = false;
    bool cancelled = false;
};

} // namespace VSTGUI
