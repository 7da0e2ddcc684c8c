// The editor's settings menu: an invisible view over the whole editor that
// pops up, on a right click or a control + left click, the factory presets,
// the eight settings, Reset and About. It only shows and collects choices;
// its listener (the editor) decides what a choice does.
#pragma once

#include "vstgui/vstgui.h"

#include <array>
#include <cstdint>

namespace VSTGUI {

class CMenu : public CView {
public:
    // Main-menu entries: the presets, then one per setting 80..87, then two commands.
    static constexpr int32_t kFactoryPresetsEntry = 0;
    static constexpr int32_t kFirstSettingEntry = 1;
    static constexpr int32_t kSettingEntryCount = 8;
    static constexpr int32_t kResetEntry = 9;
    static constexpr int32_t kAboutEntry = 10;

    CMenu(const CRect& size, IControlListener* listener);
    ~CMenu() override;

    // 0 English, 1 Japanese; other values change nothing.
    void setLanguage(int32_t language);

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

    // Puts the Factory Presets check on the program's entry (programs 1..7 are
    // entries 0..6); any other program (none loaded, an empty one) checks nothing.
    void checkFactoryPreset(int32_t program);

    COptionMenu* getMainMenu() const { return mainMenu; }
    COptionMenu* getFactoryPresetsMenu() const { return factoryPresets; }
    // The submenu of setting k (0..7 for ids 80..87).
    COptionMenu* getSettingMenu(int32_t k) const;

private:
    COptionMenu* mainMenu;
    COptionMenu* factoryPresets;
    std::array<COptionMenu*, kSettingEntryCount> settings{};
};

} // namespace VSTGUI
