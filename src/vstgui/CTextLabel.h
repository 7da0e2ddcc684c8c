// A display of a fixed text.
#pragma once

#include "vstgui/CParamDisplay.h"

namespace VSTGUI {

class CTextLabel : public CParamDisplay {
public:
    CTextLabel(const CRect& size, UTF8StringPtr text = nullptr, CBitmap* background = nullptr,
               int32_t style = 0);

    virtual void setText(const UTF8String& newText);
    virtual const UTF8String& getText() const { return text; }
    // Makes the label as wide as its text (plus the text inset on both sides), keeping
    // its left edge; false when there is nothing to measure.
    virtual bool sizeToFit();

    void draw(CDrawContext* context) override;
    std::string displayText() const override { return text.getString(); }
    std::string describe() const override;

protected:
    UTF8String text;
};

} // namespace VSTGUI
