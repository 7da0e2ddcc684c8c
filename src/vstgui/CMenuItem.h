// One entry of an option menu: a title, flags and an optional submenu.
#pragma once

#include "vstgui/CBaseObject.h"
#include "vstgui/UTF8String.h"

#include <cstdint>

namespace VSTGUI {

class COptionMenu;

class CMenuItem : public CBaseObject {
public:
    // Flags are bits combined with OR. isEnabled tests kDisabled inverted, so kNoFlags means an
    // enabled, unchecked, ordinary entry; each is... accessor tests exactly one bit.
    enum Flags : int32_t {
        kNoFlags = 0,
        kDisabled = 1 << 0,
        kChecked = 1 << 1,
        kSeparator = 1 << 2,
        kTitle = 1 << 3,
    };

    CMenuItem(const UTF8String& title, const UTF8String& keycode = nullptr, int32_t keyModifiers = 0,
              int32_t flags = kNoFlags);
    CMenuItem(const UTF8String& title, COptionMenu* submenu);
    ~CMenuItem() override;

    // Only replaces the stored title; no flags change and nothing is redrawn here.
    void setTitle(const UTF8String& newTitle) { title = newTitle; }
    const UTF8String& getTitle() const { return title; }
    void setSubmenu(COptionMenu* menu);
    COptionMenu* getSubmenu() const { return submenu; }
    // Tests only the pointer, so any non-null submenu counts, even one that has no entries.
    bool hasSubmenu() const { return submenu != nullptr; }
    void setChecked(bool state = true);
    bool isChecked() const { return (flags & kChecked) != 0; }
    void setEnabled(bool state = true);
    bool isEnabled() const { return (flags & kDisabled) == 0; }
    bool isSeparator() const { return (flags & kSeparator) != 0; }
    bool isTitle() const { return (flags & kTitle) != 0; }
    int32_t getFlags() const { return flags; }

private:
    UTF8String title;
    // Null unless a submenu was given; getSubmenu returns it as stored and hasSubmenu tests it for
    // null.
    COptionMenu* submenu = nullptr;
    // Has no default initializer, so the constructors must set it; all flag accessors read this
    // one field.
    int32_t flags;
};

} // namespace VSTGUI
