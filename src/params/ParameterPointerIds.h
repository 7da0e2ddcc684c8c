// The ids behind the amplifier model's parameter pointers, in pointer order:
// the available ids 12..79 in ascending order, except that C27 (76) comes
// before C12 (75). The engine builds its pointer vector from this list and the
// amplifier model reads its parameters by position in it.
#pragma once

#include "params/ParameterIds.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace keltor {

inline constexpr std::size_t kParameterPointerCount = 61;

inline constexpr std::array<int32_t, kParameterPointerCount> ParameterPointerVectorIds = {
    ChMode, Attenuator, Presence, Bass, Middle, Treble, Loudness1, Loudness2, Master, PpiVolume,       // 0..9
    Low, High, Boost, PTubeBias, PresenceType, BypassMaster, DumpingFactor, R1, R2,                    // 10..18
    R7, R8, R9, R10, R11, R12, R13,                                                                    // 19..25
    R17, R18,                                                                                          // 26..27
    R20, R21, R22, R23, R24, R25, R34, R35, R44,                                                       // 28..36
    R46, VR3, VR4, VR4Master, VR5, VR6, VR7, VR8, C1, C2, C3, C4, C5, C6, C7, C8, C9, C10, C26,        // 37..55
    C27, C12,                                                                                          // 56..57
    C14, C15, C16,                                                                                     // 58..60
};

namespace detail {

constexpr std::array<int8_t, kParameterCount> makeParameterPointerPositions() noexcept
{
    std::array<int8_t, kParameterCount> positions{};
    positions.fill(-1);
    for (std::size_t k = 0; k < ParameterPointerVectorIds.size(); ++k) {
        positions[static_cast<std::size_t>(ParameterPointerVectorIds[k])] = static_cast<int8_t>(k);
    }
    return positions;
}

// Each id's position in the pointer vector, or -1: the model reads its knobs through it
// many times per change, so it is looked up, not searched.
inline constexpr std::array<int8_t, kParameterCount> ParameterPointerPositions = makeParameterPointerPositions();

} // namespace detail

// Position of a parameter id in the pointer vector, or -1 when it has no pointer.
constexpr int32_t parameterPointerIndexOf(int32_t id) noexcept
{
    if (id < 0 || id >= kParameterCount) {
        return -1;
    }
    return detail::ParameterPointerPositions[static_cast<std::size_t>(id)];
}

} // namespace keltor
