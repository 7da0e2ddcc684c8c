// Entry texts of the list-valued parameters and settings (UTF-8). The plain
// value of such a parameter is the index of its entry.
#pragma once

#include "params/ParameterIds.h"

#include <array>
#include <cstdint>
#include <span>

namespace keltor {

using OptionList = std::span<const char* const>;

inline constexpr std::array<const char*, 4> InputSourceOptions = {"Left", "Right", "Avg L+R", "Sum L+R"};
inline constexpr std::array<const char*, 4> UpSamplingOptions = {"Off", "88.2/96kHz", "176.4/192kHz",
                                                                 "352.8/384kHz"};
inline constexpr std::array<const char*, 8> CabinetSimOptions = {"Off",   "1960BX", "Empty", "Empty",
                                                                 "Empty", "Empty",  "Empty", "Empty"};
inline constexpr std::array<const char*, 4> GateTypeOptions = {"Off", "Ph Keep", "Xover", "Attenuate"};
inline constexpr std::array<const char*, 9> ChModeOptions = {"Ch.1 High", "Ch.1 Low", "Ch.2 High",
                                                             "Ch.2 Low",  "Jump",     "Parallel",
                                                             "Cascade",   "Ch.High",  "Ch.Low"};
inline constexpr std::array<const char*, 9> AttenuatorOptions = {"Bypass", "100%", "90%", "80%",  "70%",
                                                                 "55%",    "40%",  "20%", "1%/5%"};
inline constexpr std::array<const char*, 2> PresenceTypeOptions = {"1959/1987", "2203/2204"};
inline constexpr std::array<const char*, 2> LanguageNames = {"English", "Japanese"};
inline constexpr std::array<const char*, 5> ZoomOptions = {"100%", "125%", "150%", "175%", "200%"};
inline constexpr std::array<const char*, 2> KnobModeOptions = {"Linear", "Circular"};
inline constexpr std::array<const char*, 2> SrcPhaseOptions = {"Minimum Phase", "Linear Phase"};

// The lists of ids 3..8, indexed by id - 3; an empty list where the id has none.
inline constexpr int32_t kFirstCommonListId = InputSource;
inline constexpr std::array<OptionList, 6> CommonListOptions = {
    OptionList{InputSourceOptions}, // 3
    OptionList{UpSamplingOptions},  // 4
    OptionList{CabinetSimOptions},  // 5
    OptionList{},                   // 6 Input
    OptionList{},                   // 7 Output
    OptionList{GateTypeOptions},    // 8
};

// One entry of the settings' list table: the list and its number of entries.
struct SettingsListEntry {
    OptionList options;
    int32_t count;
};

constexpr SettingsListEntry makeSettingsListEntry(OptionList options) noexcept
{
    return SettingsListEntry{options, static_cast<int32_t>(options.size())};
}

// The lists of the settings ids 80..86, indexed by id - 80; count 0 where the id has none.
inline constexpr std::array<SettingsListEntry, 7> SettingsListOptions = {
    makeSettingsListEntry(LanguageNames),   // 80 Language
    makeSettingsListEntry({}),              // 81 Shows Tooltips
    makeSettingsListEntry(ZoomOptions),     // 82 Zoom
    makeSettingsListEntry({}),              // 83 Shows Parts Value
    makeSettingsListEntry(KnobModeOptions), // 84 Knob Mode
    makeSettingsListEntry(SrcPhaseOptions), // 85 SRC Phase
    makeSettingsListEntry({}),              // 86 Latency Notification
};

} // namespace keltor
