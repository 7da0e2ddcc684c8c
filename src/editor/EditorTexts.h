// The editor's own user texts as English/Japanese pairs (UTF-8), index 0
// English, 1 Japanese: the help texts of the amplifier controls, the settings
// menu's and the status overlay's tooltips and the lines of the About view.
#pragma once

#include "params/HelpTexts.h"

#include <array>
#include <cstddef>

namespace keltor {

// Tooltips of the amplifier controls, in the order of AmpHelpTextTags.
inline constexpr std::size_t kAmpHelpTextCount = 31;
// Each pair's position must match AmpHelpTextTags in EditorLayout.h, which gives the tag of each
// entry by index. Inserting or dropping a pair shifts every later tooltip onto the wrong control.
// Index 12, the R9 text, is kFirstPartHelpText, where the texts switch from value edits to parts
// labels, so the first twelve must stay the knob and slider controls. The trailing number on each
// line is a comment only. The compiler checks neither it nor the order, only that no more than 31
// pairs are given.
inline constexpr std::array<HelpTextPair, kAmpHelpTextCount> AmpHelpTexts = {{
    {"Adjusts high-frequency emphasis by applying a low-cut to the negative feedback loop.", "負帰還にローカットをかけて高域の強調を調節します。"}, // 14 PRESENCE
    {"Adjusts the low-end response.", "低域の音質を調節します。"}, // 15 BASS
    {"Adjusts the midrange response.", "中域の音質を調節します。"}, // 16 MIDDLE
    {"Adjusts the high-end response.", "高域の音質を調節します。"}, // 17 TREBLE
    {"Adjusts the volume for Ch.1/Ch.High/Ch.Low.\nThis affects each channel's frequency characteristics and the bias of the subsequent preamp stage.", "Ch.1/Ch.High/Ch.Low の音量を調節します。\n各 Ch. の周波数特性や後段の真空管のバイアスにも影響します。"}, // 18 LOUDNESS1
    {"Adjusts the volume for Ch.2.\nThis affects each channel's frequency characteristics and the bias of the subsequent preamp stage.", "Ch.2 の音量を調節します。\n各 Ch. の周波数特性や後段の真空管のバイアスにも影響します。"}, // 19 LOUDNESS2
    {"Adjusts the volume after the tone stack. \nEquivalent to the MASTER VOLUME on 2203/2204 models.", "トーン回路の後段の音量を調節します。\n2203/2204 モデルの MASTER VOLUME に相当します。"}, // 20 Master
    {"Adjusts the volume for post phase inverter.", "位相反転回路の後段の音量を調節します。"}, // 21 PPI Volume
    {"Adjusts low-frequency reflections from the floor and the back of the cabinet.", "床面やキャビネット背面からの反射による低域の増減を調節します。"}, // 22 Low
    {"Adjusts high-frequency response based on the speaker angle.", "スピーカーの角度による高域の増減を調節します。"}, // 23 High
    {"Adjusts the bias voltage for power tubes.", "パワー管のバイアス電圧を調節します。"}, // 25 P.Tube Bias
    {"Adjusts damping factor.\n- 0: Tube amp (5: 1987X)\n- 9: Solid state amp\n- 10: PA amp", "ダンピングファクターを調節します。\n- 0-8: 真空管アンプ (5: 1987X)\n- 9: ソリッドステートアンプ\n- 10: PA アンプ"}, // 28 Dumping Factor
    {"Adjusts the mix level of Ch.1.\nThis affects each channel's frequency characteristics and the bias of the subsequent preamp stage.", "Ch.1 のミックスレベルを調節します。\n各 Ch. の周波数特性や後段の真空管のバイアスにも影響します。"}, // 37 R9
    {"Adjusts the mix level of Ch.2.\nThis affects each channel's frequency characteristics and the bias of the subsequent preamp stage.", "Ch.2 のミックスレベルを調節します。\n各 Ch. の周波数特性や後段の真空管のバイアスにも影響します。"}, // 38 R10
    {"Adjusts the value of R13.\nThis affects the frequency characteristics of the tone stack.", "R13 の定数を調節します。\nトーン回路の周波数特性に影響します。"}, // 41 R13
    {"Adjusts the amount of negative feedback to post-phase inverter stage.", "位相反転回路への負帰還の量を調節します。"}, // 47 R21 (NFB)
    {"Adjusts the maximum resistance of VR5.\nThis affects the frequency characteristics of the tone stack.", "VR5 の最大抵抗値を調節します。\nトーン回路の周波数特性に影響します。"}, // 60 VR5
    {"Adjusts the maximum resistance of VR6.\nThis affects the frequency characteristics of the tone stack.", "VR6 の最大抵抗値を調節します。\nトーン回路の周波数特性に影響します。"}, // 61 VR6
    {"Adjusts the maximum resistance of VR7.\nThis affects the frequency characteristics of the tone stack.", "VR7 の最大抵抗値を調節します。\nトーン回路の周波数特性に影響します。"}, // 62 VR7
    {"Adjusts the maximum resistance of VR8.\nThis affects the frequency characteristics of PRESENCE circuit.", "VR8 の最大抵抗値を調節します。\nPRESENCE 回路の周波数特性に影響します。"}, // 63 VR8
    {"Adjusts the value of C1.\nThis affects the low-cut cutoff frequency of the Ch.1 input.", "C1 の定数を調節します。\nCh.1 の入力のローカット周波数に影響します。"}, // 64 C1
    {"Adjusts the value of C2.\nThis affects the low-cut cutoff frequency of the Ch.2 input.", "C2 の定数を調節します。\nCh.2 の入力のローカット周波数に影響します。"}, // 65 C2
    {"Adjusts the value of C3.\nThis affects the high-pass cutoff frequency of the Ch.2 volume circuit.", "C3 の定数を調節します。\nCh.2 のボリューム回路ハイパス周波数に影響します。"}, // 66 C3
    {"Adjusts the value of C4.\nThis affects the high-pass cutoff frequency of the Ch.1 volume circuit.", "C4 の定数を調節します。\nCh.1 のボリューム回路のハイパス周波数に影響します。"}, // 67 C4
    {"Adjusts the value of C5.\nThis affects the frequency characteristics of the high-pass capacitor on each volume circuit (especially Ch.1).", "C5 の定数を調節します。\n各 Ch. (特に Ch.1) のボリューム回路のハイパスコンデンサの周波数特性に影響します。"}, // 68 C5
    {"Adjusts the value of C6.\nThis affects the frequency characteristics of each volume circuit (especially Ch.1).", "C6 の定数を調節します。\n各 Ch. (特に Ch.1) の周波数特性に影響します。"}, // 69 C6
    {"Adjusts the value of C7.\nThis affects the low-cut frequency before the tone stack.", "C7 の定数を調節します。\nトーン回路前段のローカット周波数に影響します。"}, // 70 C7
    {"Adjusts the value of C8.\nThis affects the frequency characteristics of the tone stack.", "C8 の定数を調節します。\nトーン回路の周波数特性に影響します。"}, // 71 C8
    {"Adjusts the value of C9.\nThis affects the frequency characteristics of the tone stack.", "C9 の定数を調節します。\nトーン回路の周波数特性に影響します。"}, // 72 C9
    {"Adjusts the value of C10.\nThis affects the frequency characteristics of the tone stack.", "C10 の定数を調節します。\nトーン回路の周波数特性に影響します。"}, // 73 C10
    {"Adjusts the value of C12.\nThis affects the frequency characteristics of the PRESENCE circuit (negative feedback).", "C12 の定数を調節します。\nPRESENCE 回路 (負帰還) の周波数特性に影響します。"}, // 75 C12
}};

// One tooltip with a leading sentence and then one channel choice per line. The long literals are
// joined by adjacent-string concatenation at compile time, so a missing \n at a piece boundary
// would run two options together on one line.
inline constexpr HelpTextPair ChModeHelp = {
    "Selects the input Ch.\n- Ch.1 High/Low: Connected to Ch.1 High/Low\n- Ch.2 High/Low: Connected to Ch.2 "
    "High/Low\n- Jump: Jumpered from Ch.1 to Ch.2\n- Parallel: Parallel connected to Ch.1 and Ch.2\n- Cascade: "
    "Cascaded from Ch.2 to Ch.1 inside\n- Ch.High/Low: Connected to High/Low of 2203/2204 model",
    "入力チャンネルを選択します。\n- Ch.1 High/Low: Ch.1 High/Low へ接続\n- Ch.2 High/Low: Ch.2 High/Low へ接続\n- "
    "Jump: Ch.1 から Ch.2 へジャンパー接続\n- Parallel: Ch.1 と Ch.2 へパラレル接続\n- Cascade: Ch.2 から Ch.1 "
    "へ内部でカスケード接続\n- Ch.High/Low: 2203/2204 モデルの High/Low へ接続"};

// A single short sentence per language, with no option list after it, unlike ChModeHelp.
inline constexpr HelpTextPair PresenceTypeHelp = {"Selects the type of PRESENCE circuit.",
                                                  "PRESENCE 回路の種類を選択します。"};

// The Attenuator help is these texts followed by AttenuatorHelpEnding.
inline constexpr HelpTextPair AttenuatorHelpBase = {
    "Simulates the frequency response of an attenuator (output level is not attenuated).\n- Bypass: No attenuator",
    "アッテネータの周波数特性をシミュレーションします (出力レベルは減衰しません）。\n- Bypass: アッテネータ無し"};
// A plain string, not a pair, so the same option line follows both the English and the Japanese
// base. Its leading \n puts it on a line of its own after the Bypass line.
inline constexpr const char* AttenuatorHelpEnding = "\n- 100%-1%: DM-X";

// The Input help: beginning, calibration text, ending.
inline constexpr HelpTextPair InputLevelHelpBeginning = {"Adjusts input level. This plug-in is designed as ",
                                                         "入力レベルを調節します。\nこのプラグインは "};
// The Japanese sentence puts its verb after the calibration text, so its ending carries the verb
// while the English ending is only the full stop. Assembled in English: "Adjusts input level. This
// plug-in is designed as +12dBu = 0dBFS."
inline constexpr HelpTextPair InputLevelHelpEnding = {".", "で設計されています。"};
// Shared by both languages and placed between a beginning and an ending of the same language, so
// one edit changes the calibration in either tooltip.
inline constexpr const char* InputLevelCalibration = "+12dBu = 0dBFS";

// Both languages split into four lines at their \n characters. The literals' piece boundaries fall
// mid-line, so one displayed line may span two pieces.
inline constexpr HelpTextPair UpSamplingHelp = {
    "Oversamples up to selected rate.\nDisabled if the rate is lower equal than the host sampling rate.\nSelects a "
    "high enough rate to prevent aliasing artifacts.\nSetting this to 'OFF' at 44.1/48 kHz may affect "
    "high-frequency accuracy.",
    "選択した周波数までオーバーサンプリングします。\nホストのサンプリング周波数以下の周波数を選んだ場合は無効になります。"
    "\nピッチのおかしな音 (エイリアス) が聞こえないように十分高い周波数を選択してください。\nホストのサンプリング周波数が "
    "44100 Hz / 48000 Hz の場合に \"OFF\" を選択すると高域の周波数特性に誤差が生じます。"};

// Only the Japanese text adds the parenthesised master-volume note.
inline constexpr HelpTextPair OutputHelp = {"Adjusts the master output level.",
                                            "出力レベルを調節します (マスターボリューム)。"};

// The settings menu's tooltip: first text, ": ", second text.
inline constexpr HelpTextPair MenuHelpGesture = {"control + click", "control + クリック"};
// Assembled in English: "control + click: Opens the menu". The gesture matches what
// CMenu::onMouseDown accepts besides a right click.
inline constexpr HelpTextPair MenuHelpAction = {"Opens the menu", "メニューの表示"};

// Both texts end in \n, so whatever is shown after this warning starts on a new line.
inline constexpr HelpTextPair InvalidSampleRateHelp = {"Detected invalid sampling rate.\n",
                                                       "無効なサンプリングレートです。\n"};

} // namespace keltor
