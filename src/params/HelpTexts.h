// Tooltip texts of the general controls as English/Japanese pairs (UTF-8);
// index 0 English, 1 Japanese (see languageIndex).
#pragma once

#include <array>

namespace keltor {

using HelpTextPair = std::array<const char*, 2>;

inline constexpr HelpTextPair OnOffHelp = {"Turns signal processing on/off.", "信号処理をオン／オフします。"};

// The help names the third source "Ave L+R" while its menu entry reads "Avg L+R"; both are kept as shown to users.
inline constexpr HelpTextPair InputSourceHelp = {
    "Selects input source.\n- Left: Left channel input\n- Right: Right channel input\n"
    "- Ave L+R: Average of Left/Right\n- Sum L+R: Sum of Left/Right",
    "インプットソースを選択します。\n- Left: 左チャンネルの入力\n- Right: 右チャンネルの入力\n"
    "- Ave L+R: Left/Right の平均\n- Sum L+R: Left/Right の合計"};

inline constexpr HelpTextPair InputSourceMonoHelp = {"Selects input source (Stereo tracks only).",
                                                     "インプットソースを選択します (ステレオトラックのみ)。"};

inline constexpr HelpTextPair BoostHelp = {"Adjusts input boost level.", "入力ゲインのブースト量を調節します。"};

inline constexpr HelpTextPair GateThresholdHelp = {
    "Adjusts the threshold of noise gate.\nAdjusts for a natural-sounding decay.",
    "ノイズゲートのしきい値を調節します。\n出力の減衰が自然に聞こえるように調節してください。"};

inline constexpr HelpTextPair AmbienceHelp = {"Adjusts room ambience level.", "部屋鳴りの音量を調節します。"};

} // namespace keltor
