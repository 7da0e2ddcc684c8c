// A menu of entries. As a control it shows its current entry and pops up on a
// left click; a menu that is never added to a view pops up through popup(). Under
// kCheckStyle the entry of the current value carries a check mark; under
// kPopupStyle the popup opens with the current entry at the click point. A choice
// in a submenu sets that submenu's value; the menu that popped up then reports
// valueChanged to its listener (between beginEdit and endEdit), and getLastItemMenu
// tells which menu and entry were chosen.
#pragma once

#include "vstgui/CMenuItem.h"
#include "vstgui/CParamDisplay.h"

#include <functional>
#include <vector>

namespace VSTGUI {

class CFrame;

class COptionMenu : public CParamDisplay {
public:
    using Callback = std::function<void(COptionMenu* menu)>;

    COptionMenu();
    COptionMenu(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background = nullptr,
                CBitmap* backgroundWhenClicked = nullptr, int32_t style = 0);
    ~COptionMenu() override;

    // addEntry takes over the item; an item holds its own reference to its submenu (the
    // caller keeps its own and forgets it when done). Index -1 appends.
    CMenuItem* addEntry(CMenuItem* item, int32_t index = -1);
    CMenuItem* addEntry(COptionMenu* submenu, const UTF8String& title);
    CMenuItem* addEntry(const UTF8String& title, int32_t index = -1, int32_t itemFlags = CMenuItem::kNoFlags);
    CMenuItem* addSeparator(int32_t index = -1);
    bool removeEntry(int32_t index);
    bool removeAllEntry();
    CMenuItem* getEntry(int32_t index) const;
    int32_t getNbEntries() const { return static_cast<int32_t>(items.size()); }
    COptionMenu* getSubMenu(int32_t index) const;

    // The entry index of the current value.
    int32_t getCurrentIndex(bool countSeparator = false) const;
    CMenuItem* getCurrent() const;
    bool setCurrent(int32_t index, bool countSeparator = true);
    // The value is an entry index: fractional values select the nearest entry.
    void setValue(float value) override;
    float getMax() const override;

    // The menu and entry index of the last choice made in this menu's popup (or null).
    COptionMenu* getLastItemMenu(int32_t& idxInMenu) const;
    int32_t getLastResult() const { return lastResult; }

    // Pops the menu up in `frame` at `frameLocation` (unzoomed frame coordinates). The
    // popup stays open until a choice or a click outside; returns false without a frame.
    bool popup(CFrame* frame, const CPoint& frameLocation, Callback&& callback = {});
    // Pops up under the control itself (as a left click does).
    bool popup();

    void setStyle(int32_t newStyle) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    std::string displayText() const override;
    std::string describe() const override;

    // Called by the popup when an entry of `menu` (this menu or one of its submenus) is chosen.
    void choose(COptionMenu* menu, int32_t index);

private:
    void updateCheckMarks();

    std::vector<CMenuItem*> items;
    COptionMenu* lastMenu = nullptr;
    int32_t lastResult = -1;
    Callback popupCallback;
};

} // namespace VSTGUI
