// A label the user can type into: a left click starts in-place editing, Enter (or
// the focus moving away) commits, Escape cancels. On commit the text becomes the
// value through the string-to-value function (else read as a number), reported to
// the listener between beginEdit and endEdit.
#pragma once

#include "vstgui/CTextLabel.h"

#include <functional>

namespace VSTGUI {

class CTextEdit : public CTextLabel {
public:
    using StringToValueFunction = std::function<bool(UTF8StringPtr text, float& result, CTextEdit* textEdit)>;

    CTextEdit(const CRect& size, IControlListener* listener, int32_t tag, UTF8StringPtr text = nullptr,
              CBitmap* background = nullptr, int32_t style = 0);

    void setStringToValueFunction(StringToValueFunction&& function);
    void setText(const UTF8String& newText) override;
    // While editing: the text typed so far.
    const UTF8String& getEditText() const { return editText; }
    bool isEditingText() const { return editingText; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;
    bool wantsFocus() const override { return true; }
    void takeFocus() override;
    void looseFocus() override;
    bool removed(CView* parent) override;
    std::string describe() const override;

private:
    void commit();

    StringToValueFunction stringToValue;
    UTF8String editText;
    bool editingText = false;
    bool cancelled = false;
};

} // namespace VSTGUI
