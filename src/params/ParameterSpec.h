// One row of the parameter table and the enumerations that describe it.
// The row index is the parameter id shared by the host, the engine and the editor.
#pragma once

#include <cstdint>

namespace keltor {

// How a normalized host value (0..1) becomes the plain value the engine uses.
enum class ParameterKind : int32_t {
    Program = 0,    // row 0 only: the factory-preset selector
    Switch = 1,     // plain 1 when normalized > 0.5, else 0
    List = 2,       // plain = entry index 0..stepCount
    Continuous = 3, // plain = normalized * range + minValue
};

// How a changed plain value reaches the engine.
enum class UpdateClass : int32_t {
    Immediate = 0,
    Smoothed = 1,
    Structural = 2,
    ImmediateStructural = 3, // no row uses it
    CircuitRebuild = 4,
};

// The `slot` of Structural rows: which requested/applied pair they write.
enum class StructuralSlot : int64_t {
    Bypass = 0,
    InputSource = 1,
    UpSampling = 2,
    CabinetSim = 3,
    GateType = 4,
    SrcPhase = 5,
    CircuitGroup = 6, // Ch.Mode, R1, R2, R11, R17, R20
};
inline constexpr int kStructuralSlotCount = 7;

struct ParameterSpec {
    const char* name;  // UTF-8 (ASCII in practice); empty for the settings rows
    ParameterKind kind;
    UpdateClass updateClass;
    int64_t slot;      // StructuralSlot for Structural rows, level-ramp lane for Input/Output
    double maxValue;
    double minValue;
    double defaultValue;
    const char* units; // "dB", "V" or ""
    int32_t stepCount;
    uint8_t notAvailable;
    double range;        // maxValue - minValue
    double rangeInverse; // 1 / range
};

} // namespace keltor
