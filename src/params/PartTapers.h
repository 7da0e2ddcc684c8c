// Which taper gives each circuit part (ids 29..79) its physical value, so that
// the signal processing and the editor's part-value display agree.
#pragma once

#include "params/E12Tapers.h"
#include "params/FixedTapers.h"
#include "params/ParameterIds.h"

#include <cstdint>

namespace keltor {

enum class PartTaper : int32_t {
    None = 0, // not a circuit part with a tabled value
    R10,
    R100,
    R1k,
    C10p,
    C220p,
    C150n,
    PresenceCapacitor,
    PotResistance,
    PresencePot, // row chosen by Presence Type (id 26)
};

// The not-available resistors (R3..R6, R16, R19, R45) map to R1k as the editor shows them.
constexpr PartTaper partTaperOf(int32_t id) noexcept
{
    switch (id) {
    case R17:
        return PartTaper::R10;
    case R1: case R2: case R7: case R8: case R11: case R18: case R20: case R22: case R25: case R34: case R35:
    case R44:
        return PartTaper::R100;
    case R9: case R10: case R12: case R13: case R21: case R23: case R24: case R46:
    case R3: case R4: case R5: case R6: case R16: case R19: case R45:
        return PartTaper::R1k;
    case C6: case C8: case C26: case C27: case C15:
        return PartTaper::C10p;
    case C3: case C4: case C5: case C9: case C10: case C14: case C16:
        return PartTaper::C220p;
    case C1: case C2: case C7:
        return PartTaper::C150n;
    case C12:
        return PartTaper::PresenceCapacitor;
    case VR3: case VR4: case VR4Master: case VR5: case VR6: case VR7:
        return PartTaper::PotResistance;
    case VR8:
        return PartTaper::PresencePot;
    default:
        return PartTaper::None;
    }
}

// The part value (ohm or farad) of a knob position through the given taper;
// presenceRow selects the VR8 table (0 or 1, other values read as 0). PartTaper::None gives 0.
template <typename T>
constexpr T lookupPartValue(PartTaper taper, T position, int32_t presenceRow) noexcept
{
    const E12Tapers<T>& e12 = e12Tapers<T>();
    switch (taper) {
    case PartTaper::R10:
        return e12.TaperR10.lookup(position);
    case PartTaper::R100:
        return e12.TaperR100.lookup(position);
    case PartTaper::R1k:
        return e12.TaperR1k.lookup(position);
    case PartTaper::C10p:
        return e12.TaperC10p.lookup(position);
    case PartTaper::C220p:
        return e12.TaperC220p.lookup(position);
    case PartTaper::C150n:
        return e12.TaperC150n.lookup(position);
    case PartTaper::PresenceCapacitor:
        return PresenceCapacitorTable<T>.lookup(position);
    case PartTaper::PotResistance:
        return PotResistanceTable<T>.lookup(position);
    case PartTaper::PresencePot:
        return PresencePotTables<T>[presenceRow == 1 ? 1 : 0].lookup(position);
    case PartTaper::None:
        break;
    }
    return T(0);
}

} // namespace keltor
