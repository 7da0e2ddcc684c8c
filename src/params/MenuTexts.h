// Texts of the editor's settings menu, English and Japanese (UTF-8).
#pragma once

#include <array>
#include <cstddef>

namespace keltor {

inline constexpr std::size_t kSettingsMenuItemCount = 11;

// The menu titles, indexed [language][item]; language 0 English, 1 Japanese.
// Items 1..8 are the titles of the settings ids 80..87 (id = 79 + item);
// the English ones are also their host-visible titles.
inline constexpr std::array<std::array<const char*, kSettingsMenuItemCount>, 2> SettingsMenuItems = {{
    {"Factory Presets", "Language", "Shows Tooltips", "Zoom", "Shows Parts Value", "Knob Mode", "SRC Phase",
     "Latency Notification", "Cyclic Clear Caches (during no input)", "Reset", "About"},
    {"ファクトリープリセット", "言語", "ツールチップを表示", "拡大", "部品の値を表示", "ノブ操作モード",
     "SRCの位相", "レイテンシーを通知", "定期的なキャッシュ消去 (無入力時)", "リセット",
     "このプラグインについて"},
}};

// Entries of the Language submenu, index = Language value.
inline constexpr std::array<const char*, 2> LanguageMenuOptions = {"English", "日本語"};

// Entries of the on/off settings' submenus, index = plain value.
inline constexpr std::array<const char*, 2> OffOnOptions = {"Off", "On"};

// Shown instead of the Knob Mode and SRC Phase entries when the menu is in Japanese.
inline constexpr std::array<const char*, 2> KnobModeTextsJapanese = {"Linear: 垂直", "Circular: 円形"};
inline constexpr std::array<const char*, 2> SrcPhaseTextsJapanese = {"Minimum Phase: 最小位相",
                                                                     "Linear Phase: 線形位相"};

} // namespace keltor
