// Requested and applied values of the structural settings, indexed by StructuralSlot.
// Every value starts at -1 so that the first values received are all pending.
#pragma once

#include "params/ParameterSpec.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace keltor {

struct StructuralPair {
    double requested = -1.0;
    double applied = -1.0;

    bool isPending() const noexcept { return requested != applied; }
    // The applied value as a list index; -1 when none is applied (or it is not a number).
    int32_t appliedIndex() const noexcept
    {
        return applied >= 0.0 && applied <= 2147483647.0 ? static_cast<int32_t>(applied) : -1;
    }
};

struct StructuralSettings {
    std::array<StructuralPair, kStructuralSlotCount> pairs{};

    StructuralPair& operator[](StructuralSlot slot) noexcept { return pairs[static_cast<std::size_t>(slot)]; }
    const StructuralPair& operator[](StructuralSlot slot) const noexcept
    {
        return pairs[static_cast<std::size_t>(slot)];
    }
};

} // namespace keltor
