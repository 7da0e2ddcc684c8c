// Receives the value changes and edit gestures of controls.
#pragma once

#include "vstgui/CButtonState.h"

#include <cstdint>

namespace VSTGUI {

class CControl;

// Only valueChanged must be implemented; every other notification defaults to doing nothing.
class IControlListener {
public:
    virtual ~IControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
    // Returns 0 unless overridden.
    virtual int32_t controlModifierClicked(CControl* control, CButtonState button) { return 0; }
    virtual void controlBeginEdit(CControl* control) {}
    virtual void controlEndEdit(CControl* control) {}
    virtual void controlTagWillChange(CControl* control) {}
    virtual void controlTagDidChange(CControl* control) {}
};

} // namespace VSTGUI
