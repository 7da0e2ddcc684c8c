/*
 * Implements a menu control whose float value is an index into its list of entries. Entries are
 * held as reference-counted CMenuItem pointers and released with forget on removal or destruction.
 * Every value change passes through setValue, which rounds the value, clamps it to a valid index
 * and, under kCheckStyle, moves the check mark. popup hands the menu to the frame, whose
 * completion lambda calls choose; choose sets the chosen menu's value, notifies this menu's
 * listener and then runs the one-shot popup callback.
 */
#include "vstgui/COptionMenu.h"

#include "vstgui/CFrame.h"
#include "vstgui/TreeDump.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace VSTGUI {

COptionMenu::COptionMenu() : COptionMenu(CRect(0, 0, 0, 0), nullptr, -1) {}

COptionMenu::COptionMenu(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
                         CBitmap* backgroundWhenClicked, int32_t style)
    : CParamDisplay(size, background, style)
{
    // CParamDisplay's constructor passes no listener and tag -1, so both are set here.
    this->listener = listener;
    this->tag = tag;
    defaultValue = 0.f;
}

COptionMenu::~COptionMenu()
{
    for (CMenuItem* item : items)
        item->forget();
}

CMenuItem* COptionMenu::addEntry(CMenuItem* item, int32_t index)
{
    if (!item)
        return nullptr;
    // Any out-of-range index appends, not just -1. Example: with 3 entries, index 5 puts the item
    // at position 3.
    if (index < 0 || index >= getNbEntries())
        items.push_back(item);
    else
        items.insert(items.begin() + index, item);
    // An insert shifts later entries, but the value keeps its index, so the check mark is
    // reassigned to whichever entry now sits at that index.
    updateCheckMarks();
    return item;
}

CMenuItem* COptionMenu::addEntry(COptionMenu* submenu, const UTF8String& title)
{
    return addEntry(new CMenuItem(title, submenu));
}

CMenuItem* COptionMenu::addEntry(const UTF8String& title, int32_t index, int32_t itemFlags)
{
    // A title of exactly "-" makes a separator instead of a text entry, and the flags are ignored.
    if (title == "-")
        return addSeparator(index);
    return addEntry(new CMenuItem(title, nullptr, 0, itemFlags), index);
}

CMenuItem* COptionMenu::addSeparator(int32_t index)
{
    return addEntry(new CMenuItem("", nullptr, 0, CMenuItem::kSeparator), index);
}

bool COptionMenu::removeEntry(int32_t index)
{
    if (index < 0 || index >= getNbEntries())
        return false;
    items[static_cast<size_t>(index)]->forget();
    items.erase(items.begin() + index);
    // Re-applies the clamp. Example: with 3 entries and value 2, removing one leaves a maximum of
    // 1, so the value becomes 1. Removing the only entry sets the value to 0.
    setValue(getValue());
    return true;
}

bool COptionMenu::removeAllEntry()
{
    for (CMenuItem* item : items)
        item->forget();
    items.clear();
    // With no entries left the value goes straight to 0; there are no check marks to update.
    value = 0.f;
    return true;
}

CMenuItem* COptionMenu::getEntry(int32_t index) const
{
    if (index < 0 || index >= getNbEntries())
        return nullptr;
    return items[static_cast<size_t>(index)];
}

COptionMenu* COptionMenu::getSubMenu(int32_t index) const
{
    const CMenuItem* item = getEntry(index);
    return item ? item->getSubmenu() : nullptr;
}

int32_t COptionMenu::getCurrentIndex(bool countSeparator) const
{
    const auto current = static_cast<int32_t>(getValue());
    if (countSeparator)
        return current;
    int32_t index = 0;
    // Counts the non-separator entries before the current one. Example: entries [A, separator, B]
    // with value 2 give index 1.
    for (int32_t i = 0; i < current && i < getNbEntries(); ++i) {
        if (!items[static_cast<size_t>(i)]->isSeparator())
            ++index;
    }
    return index;
}

CMenuItem* COptionMenu::getCurrent() const
{
    return getEntry(static_cast<int32_t>(getValue()));
}

bool COptionMenu::setCurrent(int32_t index, bool countSeparator)
{
    // An out-of-range index leaves the value unchanged and returns false.
    if (index < 0 || index >= getNbEntries())
        return false;
    setValue(static_cast<float>(index));
    return true;
}

float COptionMenu::getMax() const
{
    // With no entries this yields 0 rather than -1.
    return static_cast<float>(std::max(0, getNbEntries() - 1));
}

void COptionMenu::setValue(float newValue)
{
    // An empty menu or a NaN value forces 0 and skips the base setValue and the check-mark update.
    if (getNbEntries() == 0 || std::isnan(newValue)) {
        value = 0.f;
        return;
    }
    // An entry index: the nearest one.
    const float index = std::clamp(std::round(newValue), 0.f, getMax());
    CParamDisplay::setValue(index);
    updateCheckMarks();
}

void COptionMenu::setStyle(int32_t newStyle)
{
    CParamDisplay::setStyle(newStyle);
    updateCheckMarks();
}

void COptionMenu::updateCheckMarks()
{
    // Without kCheckStyle, any checked flags already set stay as they are.
    if (!(style & kCheckStyle))
        return;
    const auto current = static_cast<int32_t>(getValue());
    for (int32_t i = 0; i < getNbEntries(); ++i)
        items[static_cast<size_t>(i)]->setChecked(i == current);
}

COptionMenu* COptionMenu::getLastItemMenu(int32_t& idxInMenu) const
{
    // Before any choice, or after popup has reset it, this reports null with index -1.
    idxInMenu = lastMenu ? lastResult : -1;
    return lastMenu;
}

bool COptionMenu::popup(CFrame* frame, const CPoint& frameLocation, Callback&& callback)
{
    if (!frame || getNbEntries() == 0)
        return false;
    // The previous choice is cleared, so getLastItemMenu reports null until a new choice arrives.
    popupCallback = std::move(callback);
    lastMenu = nullptr;
    lastResult = -1;
    // A null menu passed back is ignored, so no choice is recorded and the callback does not run.
    frame->showPopupMenu(this, frameLocation, [this](COptionMenu* menu, int32_t index) {
        if (menu)
            choose(menu, index);
    });
    return true;
}

bool COptionMenu::popup()
{
    CFrame* frame = getFrame();
    if (!frame)
        return false;
    // Under kPopupStyle the popup is anchored at the control's top-left corner, and otherwise at
    // its bottom-left; the point is then converted to frame coordinates.
    CPoint where(size.left, (style & kPopupStyle) ? size.top : size.bottom);
    localToFrame(where);
    return popup(frame, where);
}

void COptionMenu::choose(COptionMenu* menu, int32_t index)
{
    // The listener may remove this menu from its view tree: keep it alive until done.
    remember();
    menu->remember();
    lastMenu = menu;
    lastResult = index;
    // The value is set on the menu that was chosen, which may be a submenu; in that case this
    // menu's own value is unchanged.
    menu->setValue(static_cast<float>(index));
    invalid();
    beginEdit();
    valueChanged();
    endEdit();
    if (popupCallback) {
        // The callback is moved out and the member cleared before the call. If the callback starts
        // a new popup, the callback it installs therefore survives.
        Callback callback = std::move(popupCallback);
        popupCallback = nullptr;
        callback(this);
    }
    menu->forget();
    forget();
}

CMouseEventResult COptionMenu::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    popup();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

std::string COptionMenu::displayText() const
{
    const CMenuItem* current = getCurrent();
    // Empty text when there is no current entry, as in an empty menu.
    return current ? current->getTitle().getString() : std::string();
}

void COptionMenu::draw(CDrawContext* context)
{
    drawBack(context);
    drawText(context, displayText().c_str(), size);
    setDirty(false);
}

std::string COptionMenu::describe() const
{
    std::ostringstream line;
    // Example: a three-entry menu showing Foo gives the control description followed by a quoted
    // Foo and entries=3.
    line << CControl::describe() << " text=" << quoteForDump(displayText()) << " entries=" << getNbEntries();
    return line.str();
}

} // namespace VSTGUI
