// Bits of the engine's flag word.
#pragma once

#include <cstdint>

namespace keltor {

struct EngineFlags {
    static constexpr uint64_t SetUp = 1;                 // the first rate has been set
    static constexpr uint64_t StructuralPending = 2;     // a structural request waits
    static constexpr uint64_t CircuitRebuildPending = 4; // the circuit must settle at the next application point
    static constexpr uint64_t LatencyChanged = 8;        // to be reported to the host
};

} // namespace keltor
