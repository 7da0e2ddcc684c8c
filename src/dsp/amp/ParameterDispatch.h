// How each circuit parameter (ids 12..79) reaches the amplifier model: the domain it
// acts in, the handler that takes it, the value that handler stores (and through which
// taper), and the designers it then runs, in order. setParameter follows this table;
// the order matters where designers read what earlier ones wrote (the post-phase-
// inverter networks read the loop scalars of the power-amp loop, so the loop runs
// first; the phase-inverter halves come last).
#pragma once

#include "dsp/core/RateDomain.h"
#include "params/ParameterIds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace keltor {

enum class ParameterHandler : uint8_t {
    None, // not-available ids: nothing happens
    Inline, // handled in setParameter itself (Attenuator, R34, R35, C15)
    UpdateVolumeNetwork, // parts read by the volume-network designers only
    OnChModeChanged,
    OnPresenceChanged,
    OnToneControlChanged,
    OnMiddleChanged,
    OnLoudness1Changed,
    OnLoudness2Changed,
    OnPpiVolumeChanged,
    OnLowChanged,
    OnHighChanged,
    OnBoostChanged,
    OnPTubeBiasChanged,
    OnPresenceTypeChanged,
    OnDumpingFactorChanged,
    OnR1Changed,
    OnR2Changed,
    OnR7Changed,
    OnR8Changed,
    OnR9Changed,
    OnR10Changed,
    OnR11Changed,
    OnR12Changed,
    OnR13Changed,
    OnR17Changed,
    OnR18Changed,
    OnR20Changed,
    OnR21Changed,
    OnR22Changed,
    OnR23Changed,
    OnR24Changed,
    OnR25Changed,
    OnVR3Changed,
    OnVR4Changed,
    OnVR6Changed,
    OnVR8Changed,
    OnC1Changed,
    OnC2Changed,
    OnC7Changed,
    OnC12Changed,
    OnC14Changed,
    OnC16Changed,
};

// The value a handler stores, from the parameter's plain value.
enum class StoredValue : uint8_t {
    Nothing,
    Index,             // int(value), truncated toward zero: chMode, attenuatorStep, presenceType
    PresenceRotation,  // PresenceTaper
    MiddleRotation,    // MiddleTaper
    Loudness1Rotation, // Loudness1Taper
    Loudness2Rotation, // Loudness2Taper
    PpiVolume,         // AudioTaperTable
    Damping,           // DumpingFactorTaper
    ResistorR10,       // TaperR10
    ResistorR100,      // TaperR100
    ResistorR1k,       // TaperR1k
    FeedbackResistor,  // R21: 0 at knob 0, 1e9 (open) at knob 10, else TaperR1k
    PotResistance,     // PotResistanceTable; the second member holds its square
    PresencePot,       // PresencePotTables, row presenceType
    CouplingCapacitor, // 0 (absent) at knob 0, else TaperC150n
    CapacitorC220p,    // TaperC220p
    BoostGain,         // 10^(0.05*dB): the target of boostRamp
    PowerTubeBias,     // volts * 0.0060021181159: lane 0 of the power-valve ramp
};

enum class DispatchStep : uint8_t {
    // Handlers run from inside other handlers; each runs its own row (value stored, then its steps).
    OnR1Changed,
    OnR2Changed,
    OnC1Changed,
    OnC2Changed,
    OnToneControlChanged,
    OnVR8Changed,
    // TriodeStage set-ups: resistanceB, the coupling rule with the stage's capacitor, the bias fields.
    SetUpTriodeStage1,          // from r1 and c1
    SetUpTriodeStage4InCascade, // from r1 and c1, only while chMode is Cascade
    SetUpTriodeStage2,          // from r2 and c2
    SetUpTriodeStage4InChHigh,  // from r2 and c2, only while chMode is ChHigh
    SetUpTriodeStage3,          // from r11 and c7, with the bias fields of updateVolumeNetwork
    // The coupling rule alone, with the stage's present resistanceB.
    CoupleTriodeStage1,
    CoupleTriodeStage4InCascade,
    CoupleTriodeStage2,
    CoupleTriodeStage4InChHigh,
    CoupleTriodeStage3,
    // Designers.
    UpdateInputNetwork,
    UpdateVolumeNetwork,
    UpdateVolumeNetworkInCascade,        // only while chMode is Cascade
    UpdateVolumeNetworkInChHighOrChLow,  // only while chMode is ChHigh or ChLow
    UpdateVolumeNetworkInModesReadingR2, // only while chMode is Cascade, ChHigh or ChLow
    LoadChannelModeConstants,
    UpdateToneStack,
    UpdateDriverClip,
    UpdatePowerAmpLoop,
    UpdateSpeakerLoad, // runs updatePowerAmpLoop itself first
    UpdatePpiNetworkA,
    UpdatePpiNetworkB,
    UpdatePhaseInverterA,
    UpdatePhaseInverterB,
    UpdateLowShelf,
    UpdateHighShelf,
    SetBoostTarget,
    SetPowerTubeBias,
};

inline constexpr std::size_t kMaxDispatchSteps = 7;

struct DispatchRow {
    ParameterHandler handler = ParameterHandler::None;
    StoredValue stored = StoredValue::Nothing;
    std::string_view member{};          // the member of the model that receives the value
    bool setsRebuildRampPending = false; // R1, R2, R11, R17, R20
    std::array<DispatchStep, kMaxDispatchSteps> steps{};
    std::size_t stepCount = 0;
};

namespace dispatch_rows {

constexpr DispatchRow dispatchRow(ParameterHandler handler, StoredValue stored, std::string_view member,
                                  std::initializer_list<DispatchStep> steps, bool rebuild = false) noexcept
{
    DispatchRow row{handler, stored, member, rebuild, {}, 0};
    for (const DispatchStep step : steps) {
        row.steps[row.stepCount++] = step;
    }
    return row;
}

using H = ParameterHandler;
using V = StoredValue;
using S = DispatchStep;

// A part of the phase-inverter tail or of the feedback path at DC: the loop, both
// post-phase-inverter networks (which read the loop's scalars), then both halves.
constexpr DispatchRow tailPartRow(ParameterHandler handler, StoredValue stored, std::string_view member,
                                  bool rebuild = false) noexcept
{
    return dispatchRow(handler, stored, member,
                       {S::UpdatePowerAmpLoop, S::UpdatePpiNetworkA, S::UpdatePpiNetworkB, S::UpdatePhaseInverterA,
                        S::UpdatePhaseInverterB},
                       rebuild);
}

// A part the loop and the post-phase-inverter networks read, but not the halves.
constexpr DispatchRow loopPartRow(ParameterHandler handler, StoredValue stored, std::string_view member) noexcept
{
    return dispatchRow(handler, stored, member, {S::UpdatePowerAmpLoop, S::UpdatePpiNetworkA, S::UpdatePpiNetworkB});
}

inline constexpr DispatchRow kToneControlRow = dispatchRow(H::OnToneControlChanged, V::Nothing, "", {S::UpdateToneStack});
inline constexpr DispatchRow kVolumeNetworkRow = dispatchRow(H::UpdateVolumeNetwork, V::Nothing, "", {S::UpdateVolumeNetwork});
inline constexpr DispatchRow kNothingRow = dispatchRow(H::None, V::Nothing, "", {});
inline constexpr DispatchRow kPpiOnlyRow =
    dispatchRow(H::Inline, V::Nothing, "", {S::UpdatePpiNetworkA, S::UpdatePpiNetworkB});

// Rows for ids 12..79, in id order.
inline constexpr std::array<DispatchRow, 68> DispatchTable = {
    /* 12 Ch.Mode */ dispatchRow(H::OnChModeChanged, V::Index, "chMode",
                                 {S::OnR1Changed, S::OnR2Changed, S::OnC1Changed, S::OnC2Changed, S::UpdateInputNetwork,
                                  S::UpdateVolumeNetwork, S::LoadChannelModeConstants}),
    /* 13 Attenuator */ dispatchRow(H::Inline, V::Index, "attenuatorStep", {S::UpdateSpeakerLoad}),
    /* 14 PRESENCE */ dispatchRow(H::OnPresenceChanged, V::PresenceRotation, "presenceRotation", {S::UpdatePowerAmpLoop}),
    /* 15 BASS */ kToneControlRow,
    /* 16 MIDDLE */ dispatchRow(H::OnMiddleChanged, V::MiddleRotation, "middleRotation",
                                {S::OnToneControlChanged, S::UpdateDriverClip}),
    /* 17 TREBLE */ kToneControlRow,
    /* 18 LOUDNESS1 */ dispatchRow(H::OnLoudness1Changed, V::Loudness1Rotation, "loudness1Rotation",
                                   {S::UpdateInputNetwork, S::UpdateVolumeNetwork}),
    /* 19 LOUDNESS2 */ dispatchRow(H::OnLoudness2Changed, V::Loudness2Rotation, "loudness2Rotation",
                                   {S::UpdateInputNetwork, S::UpdateVolumeNetwork}),
    /* 20 Master */ kToneControlRow,
    /* 21 PPI Volume */ loopPartRow(H::OnPpiVolumeChanged, V::PpiVolume, "ppiVolume"),
    /* 22 Low */ dispatchRow(H::OnLowChanged, V::Nothing, "", {S::UpdateLowShelf}),
    /* 23 High */ dispatchRow(H::OnHighChanged, V::Nothing, "", {S::UpdateHighShelf}),
    /* 24 Boost */ dispatchRow(H::OnBoostChanged, V::BoostGain, "boostRamp", {S::SetBoostTarget}),
    /* 25 P.Tube Bias */ dispatchRow(H::OnPTubeBiasChanged, V::PowerTubeBias, "powerTubeStage.ramp",
                                     {S::SetPowerTubeBias}),
    /* 26 Presence Type */ dispatchRow(H::OnPresenceTypeChanged, V::Index, "presenceType",
                                       {S::OnVR8Changed, S::UpdatePowerAmpLoop}),
    /* 27 Bypass Master */ kToneControlRow,
    /* 28 Dumping Factor */ dispatchRow(H::OnDumpingFactorChanged, V::Damping, "damping", {S::UpdateSpeakerLoad}),
    /* 29 R1 */ dispatchRow(H::OnR1Changed, V::ResistorR100, "r1",
                            {S::SetUpTriodeStage1, S::SetUpTriodeStage4InCascade, S::UpdateInputNetwork}, true),
    // R2 also sets the stage gain that the Cascade, Ch.High and Ch.Low volume networks carry.
    /* 30 R2 */ dispatchRow(H::OnR2Changed, V::ResistorR100, "r2",
                            {S::SetUpTriodeStage2, S::SetUpTriodeStage4InChHigh, S::UpdateInputNetwork,
                             S::UpdateVolumeNetworkInModesReadingR2},
                            true),
    /* 31 R3 (N/A) */ kNothingRow,
    /* 32 R4 (N/A) */ kNothingRow,
    /* 33 R5 (N/A) */ kNothingRow,
    /* 34 R6 (N/A) */ kNothingRow,
    /* 35 R7 */ dispatchRow(H::OnR7Changed, V::ResistorR100, "r7",
                            {S::UpdateInputNetwork, S::UpdateVolumeNetworkInCascade}),
    /* 36 R8 */ dispatchRow(H::OnR8Changed, V::ResistorR100, "r8",
                            {S::UpdateInputNetwork, S::UpdateVolumeNetworkInChHighOrChLow}),
    /* 37 R9 */ dispatchRow(H::OnR9Changed, V::ResistorR1k, "r9", {S::UpdateVolumeNetwork}),
    /* 38 R10 */ dispatchRow(H::OnR10Changed, V::ResistorR1k, "r10", {S::UpdateVolumeNetwork}),
    /* 39 R11 */ dispatchRow(H::OnR11Changed, V::ResistorR100, "r11", {S::SetUpTriodeStage3, S::UpdateVolumeNetwork},
                             true),
    /* 40 R12 */ dispatchRow(H::OnR12Changed, V::ResistorR1k, "r12", {S::OnToneControlChanged, S::UpdateDriverClip}),
    /* 41 R13 */ dispatchRow(H::OnR13Changed, V::ResistorR1k, "r13", {S::OnToneControlChanged, S::UpdateDriverClip}),
    /* 42 R16 (N/A) */ kNothingRow,
    /* 43 R17 */ tailPartRow(H::OnR17Changed, V::ResistorR10, "r17", true),
    /* 44 R18 */ tailPartRow(H::OnR18Changed, V::ResistorR100, "r18"),
    /* 45 R19 (N/A) */ kNothingRow,
    /* 46 R20 */ tailPartRow(H::OnR20Changed, V::ResistorR100, "r20", true),
    /* 47 R21 (NFB) */ tailPartRow(H::OnR21Changed, V::FeedbackResistor, "r21"),
    /* 48 R22 */ loopPartRow(H::OnR22Changed, V::ResistorR100, "r22"),
    /* 49 R23 */ loopPartRow(H::OnR23Changed, V::ResistorR1k, "r23"),
    /* 50 R24 */ loopPartRow(H::OnR24Changed, V::ResistorR1k, "r24"),
    /* 51 R25 */ loopPartRow(H::OnR25Changed, V::ResistorR100, "r25"),
    /* 52 R34 */ kPpiOnlyRow,
    /* 53 R35 */ kPpiOnlyRow,
    /* 54 R44 */ kVolumeNetworkRow,
    /* 55 R45 (N/A) */ kNothingRow,
    /* 56 R46 */ kVolumeNetworkRow,
    /* 57 VR3 */ dispatchRow(H::OnVR3Changed, V::PotResistance, "vr3, vr3Second", {S::UpdateVolumeNetwork}),
    /* 58 VR4 */ dispatchRow(H::OnVR4Changed, V::PotResistance, "vr4, vr4Second", {S::UpdateVolumeNetwork}),
    /* 59 VR4 Master */ kToneControlRow,
    /* 60 VR5 */ kToneControlRow,
    /* 61 VR6 */ dispatchRow(H::OnVR6Changed, V::PotResistance, "vr6", {S::OnToneControlChanged, S::UpdateDriverClip}),
    /* 62 VR7 */ kToneControlRow,
    /* 63 VR8 */ tailPartRow(H::OnVR8Changed, V::PresencePot, "vr8"),
    /* 64 C1 */ dispatchRow(H::OnC1Changed, V::CouplingCapacitor, "c1",
                            {S::CoupleTriodeStage1, S::CoupleTriodeStage4InCascade}),
    /* 65 C2 */ dispatchRow(H::OnC2Changed, V::CouplingCapacitor, "c2",
                            {S::CoupleTriodeStage2, S::CoupleTriodeStage4InChHigh}),
    /* 66 C3 */ kVolumeNetworkRow,
    /* 67 C4 */ kVolumeNetworkRow,
    /* 68 C5 */ kVolumeNetworkRow,
    /* 69 C6 */ kVolumeNetworkRow,
    /* 70 C7 */ dispatchRow(H::OnC7Changed, V::CouplingCapacitor, "c7", {S::CoupleTriodeStage3}),
    /* 71 C8 */ kToneControlRow,
    /* 72 C9 */ kToneControlRow,
    /* 73 C10 */ kToneControlRow,
    /* 74 C26 */ kVolumeNetworkRow,
    /* 75 C12 */ loopPartRow(H::OnC12Changed, V::Nothing, ""),
    /* 76 C27 */ kVolumeNetworkRow,
    /* 77 C14 */ loopPartRow(H::OnC14Changed, V::CapacitorC220p, "c14"),
    /* 78 C15 */ kPpiOnlyRow,
    /* 79 C16 */ loopPartRow(H::OnC16Changed, V::CapacitorC220p, "c16"),
};

} // namespace dispatch_rows

using dispatch_rows::DispatchTable;

// The domain in which parameter `index` acts: the post domain for Low and High, the
// pre domain for Boost, the main domain for everything else (also outside 12..79).
constexpr int32_t parameterDomain(int32_t index) noexcept
{
    if (index == Low || index == High) {
        return PostDomain;
    }
    if (index == Boost) {
        return PreDomain;
    }
    return MainDomain;
}

// Whether setParameter(index, domain) acts: the domain is 3 or the parameter's own,
// and the id is a circuit parameter.
constexpr bool dispatchesParameter(int32_t index, int32_t domain) noexcept
{
    if (domain != AllDomains && domain != parameterDomain(index)) {
        return false;
    }
    return index >= kFirstAmpParameterId && index <= C16;
}

// The row of a circuit parameter; the empty row for ids outside 12..79.
constexpr const DispatchRow& dispatchRowOf(int32_t index) noexcept
{
    if (index < kFirstAmpParameterId || index > C16) {
        return dispatch_rows::kNothingRow;
    }
    return DispatchTable[static_cast<std::size_t>(index - kFirstAmpParameterId)];
}

// The row a nested handler step runs.
constexpr const DispatchRow* nestedRowOf(DispatchStep step) noexcept
{
    switch (step) {
    case DispatchStep::OnR1Changed:
        return &dispatchRowOf(R1);
    case DispatchStep::OnR2Changed:
        return &dispatchRowOf(R2);
    case DispatchStep::OnC1Changed:
        return &dispatchRowOf(C1);
    case DispatchStep::OnC2Changed:
        return &dispatchRowOf(C2);
    case DispatchStep::OnToneControlChanged:
        return &dispatch_rows::kToneControlRow;
    case DispatchStep::OnVR8Changed:
        return &dispatchRowOf(VR8);
    default:
        return nullptr;
    }
}

// Every step a change of `index` runs, nested handlers replaced by their own steps, in order.
struct FlatDispatch {
    std::array<DispatchStep, 24> steps{};
    std::size_t count = 0;
};

constexpr FlatDispatch flattenedDispatch(int32_t index) noexcept
{
    FlatDispatch flat{};
    const DispatchRow& row = dispatchRowOf(index);
    for (std::size_t k = 0; k < row.stepCount; ++k) {
        const DispatchRow* nested = nestedRowOf(row.steps[k]);
        if (nested == nullptr) {
            flat.steps[flat.count++] = row.steps[k];
            continue;
        }
        for (std::size_t j = 0; j < nested->stepCount; ++j) {
            flat.steps[flat.count++] = nested->steps[j];
        }
    }
    return flat;
}

} // namespace keltor
