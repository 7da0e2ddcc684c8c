// Parameter ids: the row index of the parameter table, the host parameter id
// (except row 0, whose host id is the program change 'prst') and the editor's control tag.
#pragma once

#include <cstdint>

namespace keltor {

enum ParameterId : int32_t {
    FactoryPreset = 0,
    Bypass = 1,
    Stereoizer = 2, // not available
    InputSource = 3,
    UpSampling = 4,
    CabinetSim = 5, // not available
    Input = 6,
    Output = 7,
    GateType = 8,  // not available
    NoiseGate = 9, // not available
    GateThreshold = 10,
    Ambience = 11,
    ChMode = 12,
    Attenuator = 13,
    Presence = 14,
    Bass = 15,
    Middle = 16,
    Treble = 17,
    Loudness1 = 18,
    Loudness2 = 19,
    Master = 20,
    PpiVolume = 21,
    Low = 22,
    High = 23,
    Boost = 24,
    PTubeBias = 25,
    PresenceType = 26,
    BypassMaster = 27,
    DumpingFactor = 28,
    R1 = 29,
    R2 = 30,
    R3 = 31, // not available
    R4 = 32, // not available
    R5 = 33, // not available
    R6 = 34, // not available
    R7 = 35,
    R8 = 36,
    R9 = 37,
    R10 = 38,
    R11 = 39,
    R12 = 40,
    R13 = 41,
    R16 = 42, // not available
    R17 = 43,
    R18 = 44,
    R19 = 45, // not available
    R20 = 46,
    R21 = 47, // "R21 (NFB)"
    R22 = 48,
    R23 = 49,
    R24 = 50,
    R25 = 51,
    R34 = 52,
    R35 = 53,
    R44 = 54,
    R45 = 55, // not available
    R46 = 56,
    VR3 = 57,
    VR4 = 58,
    VR4Master = 59,
    VR5 = 60,
    VR6 = 61,
    VR7 = 62,
    VR8 = 63,
    C1 = 64,
    C2 = 65,
    C3 = 66,
    C4 = 67,
    C5 = 68,
    C6 = 69,
    C7 = 70,
    C8 = 71,
    C9 = 72,
    C10 = 73,
    C26 = 74,
    C12 = 75,
    C27 = 76,
    C14 = 77,
    C15 = 78,
    C16 = 79,
    // Settings of the editor and of processing.
    Language = 80,
    ShowsTooltips = 81,
    Zoom = 82,
    ShowsPartsValue = 83,
    KnobMode = 84,
    SrcPhase = 85,
    LatencyNotification = 86,
    CyclicClearCaches = 87,
};

inline constexpr int32_t kParameterCount = 88;    // ids 0..87
inline constexpr int32_t kAudioParameterCount = 80; // ids 0..79 (ParameterValues)
inline constexpr int32_t kFirstSettingId = 80;    // ids 80..87 (SettingValues)
inline constexpr int32_t kSettingCount = 8;
inline constexpr int32_t kFirstAmpParameterId = 12;

// Four-character ids outside 0..87, first letter in the most significant byte.
inline constexpr uint32_t kFactoryPresetParamId = 0x70727374; // 'prst'
inline constexpr uint32_t kResetParamId = 0x72657374;         // 'rest'

} // namespace keltor
