// A font by family name and size in pixels; kNormalFont is Arial 12.
#pragma once

#include "vstgui/CBaseObject.h"
#include "vstgui/UTF8String.h"

namespace VSTGUI {

// Bit flags that combine with |; bit 0 is unused, and kBoldFace sits at bit 1.
enum CTxtFace : int32_t {
    kNormalFace = 0,
    kBoldFace = 1 << 1,
    kItalicFace = 1 << 2,
};

class CFontDesc : public CBaseObject {
public:
    // Defaults to an empty name and size 0; when drawing, makeLayout substitutes Arial and raises
    // the size to 1.
    CFontDesc(const UTF8String& name = "", CCoord size = 0, int32_t style = 0)
        : name(name), size(size), style(style)
    {
    }
    const UTF8String& getName() const { return name; }
    CCoord getSize() const { return size; }
    int32_t getStyle() const { return style; }
    void setName(const UTF8String& newName) { name = newName; }
    void setSize(CCoord newSize) { size = newSize; }
    void setStyle(int32_t newStyle) { style = newStyle; }

private:
    UTF8String name;
    CCoord size;
    int32_t style;
};

using CFontRef = CFontDesc*;

extern const CFontRef kNormalFont;

} // namespace VSTGUI
