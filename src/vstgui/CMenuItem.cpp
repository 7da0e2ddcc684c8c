/*
 * Holds a menu item's title, its flag bits and an optional submenu; the item keeps a reference to
 * the submenu and gives it back when it is destroyed.
 */
#include "vstgui/CMenuItem.h"

#include "vstgui/COptionMenu.h"

namespace VSTGUI {

CMenuItem::CMenuItem(const UTF8String& title, const UTF8String& keycode, int32_t keyModifiers, int32_t flags)
    : title(title), flags(flags)
{
}

CMenuItem::CMenuItem(const UTF8String& title, COptionMenu* submenu) : title(title), flags(kNoFlags)
{
    setSubmenu(submenu);
}

CMenuItem::~CMenuItem()
{
    if (submenu)
        submenu->forget();
}

void CMenuItem::setSubmenu(COptionMenu* menu)
{
    holdReference(submenu, menu);
}

void CMenuItem::setChecked(bool state)
{
    // Only the kChecked bit changes; all other flags are kept.
    flags = state ? (flags | kChecked) : (flags & ~kChecked);
}

void CMenuItem::setEnabled(bool state)
{
    // Enabled is stored inverted, as the kDisabled bit.
    flags = state ? (flags & ~kDisabled) : (flags | kDisabled);
}

} // namespace VSTGUI
