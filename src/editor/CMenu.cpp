/*
 * Builds the settings menu once, in the constructor. The main menu holds the Factory Presets
 * submenu, eight setting submenus, then the Reset and About commands, in the order the entry
 * constants name. setLanguage later retitles entries in place rather than rebuilding them, and
 * onMouseDown pops the main menu up. Choices reach the listener set on the main menu, and the
 * destructor drops the reference to each menu created here.
 */
#include "editor/CMenu.h"

#include "params/FactoryPresets.h"
#include "params/MenuTexts.h"
#include "params/UserTextLanguage.h"
#include "params/ValueLists.h"

#include <cstddef>
#include <span>

namespace VSTGUI {

namespace {

constexpr int32_t kKnobModeSetting = 4;
constexpr int32_t kSrcPhaseSetting = 5;

// The English entries of each setting's submenu, ids 80..87.
std::span<const char* const> settingEntries(int32_t k)
{
    switch (k) {
    case 0:
        return keltor::LanguageMenuOptions;
    case 2:
        return keltor::ZoomOptions;
    case kKnobModeSetting:
        return keltor::KnobModeOptions;
    case kSrcPhaseSetting:
        return keltor::SrcPhaseOptions;
    default:
        return keltor::OffOnOptions;
    }
}

void retitle(COptionMenu* menu, std::span<const char* const> titles)
{
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // A null entry is skipped, so a title list longer than the menu changes nothing past the
        // menu's end.
        if (CMenuItem* item = menu->getEntry(static_cast<int32_t>(i)))
            item->setTitle(titles[i]);
    }
}

} // namespace

CMenu::CMenu(const CRect& size, IControlListener* listener)
    : CView(size)
    , mainMenu(new COptionMenu())
    , factoryPresets(new COptionMenu())
{
    for (COptionMenu*& setting : settings)
        setting = new COptionMenu();
    mainMenu->setListener(listener);

    mainMenu->setStyle(kPopupStyle);
    factoryPresets->setStyle(kCheckStyle);
    for (COptionMenu* setting : settings)
        setting->setStyle(kCheckStyle);

    const auto& english = keltor::SettingsMenuItems[keltor::kEnglish];
    // Program 0 is not listed, so entry n stands for program n + 1, as checkFactoryPreset expects.
    for (int32_t program = 1; program <= keltor::kLastLoadingProgram; ++program)
        factoryPresets->addEntry(keltor::FactoryPresetNames[static_cast<std::size_t>(program)]);
    mainMenu->addEntry(factoryPresets, english[kFactoryPresetsEntry]);

    for (int32_t k = 0; k < kSettingEntryCount; ++k) {
        COptionMenu* setting = settings[static_cast<std::size_t>(k)];
        for (const char* entry : settingEntries(k))
            setting->addEntry(entry);
        mainMenu->addEntry(setting, english[static_cast<std::size_t>(kFirstSettingEntry + k)]);
    }
    // Added after the eight submenus so they land at entries 9 and 10, matching kResetEntry and
    // kAboutEntry.
    mainMenu->addEntry(english[kResetEntry]);
    mainMenu->addEntry(english[kAboutEntry]);

    setTransparency(true);
}

CMenu::~CMenu()
{
    // The main menu's entries hold the submenus: each menu drops the reference made here.
    for (COptionMenu* setting : settings)
        setting->forget();
    factoryPresets->forget();
    mainMenu->forget();
}

COptionMenu* CMenu::getSettingMenu(int32_t k) const
{
    if (k < 0 || k >= kSettingEntryCount)
        return nullptr;
    return settings[static_cast<std::size_t>(k)];
}

void CMenu::checkFactoryPreset(int32_t program)
{
    // Example: program 3 checks entry 2; program 0 gives -1 and falls through to clearing every
    // check.
    const int32_t entry = program - 1;
    if (entry >= 0 && entry < factoryPresets->getNbEntries()) {
        factoryPresets->setValue(static_cast<float>(entry));
        return;
    }
    // The menu's value is always some entry: take every check off instead.
    for (int32_t i = 0; i < factoryPresets->getNbEntries(); ++i)
        factoryPresets->getEntry(i)->setChecked(false);
}

void CMenu::setLanguage(int32_t language)
{
    if (language != keltor::kEnglish && language != keltor::kJapanese)
        return;
    retitle(mainMenu, keltor::SettingsMenuItems[static_cast<std::size_t>(language)]);
    const bool japanese = language == keltor::kJapanese;
    // Only the kKnobModeSetting and kSrcPhaseSetting submenus get translated titles; the other
    // submenus keep their English entries.
    retitle(settings[kKnobModeSetting],
            japanese ? std::span<const char* const>(keltor::KnobModeTextsJapanese) : keltor::KnobModeOptions);
    retitle(settings[kSrcPhaseSetting],
            japanese ? std::span<const char* const>(keltor::SrcPhaseTextsJapanese) : keltor::SrcPhaseOptions);
}

CMouseEventResult CMenu::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    // The right button alone, or the left button alone with control: the menu's
    // tooltip promises control + click, which only macOS reports as the right button.
    const bool controlClick = buttons.isLeftButton() && (buttons() & kControl) != 0;
    if (!buttons.isRightButton() && !controlClick)
        return kMouseEventNotImplemented;
    // Without a frame nothing pops up, but the click is still reported as handled.
    if (CFrame* owner = getFrame())
        mainMenu->popup(owner, where);
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

} // namespace VSTGUI
