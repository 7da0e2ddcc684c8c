// Bits of the effect's flag word, read by the engine before each stage.
#pragma once

#include <cstdint>

namespace keltor {

struct FxFlags {
    static constexpr uint64_t PreActive = 1;      // processPre runs
    static constexpr uint64_t PostActive = 2;     // processPost runs
    static constexpr uint64_t HostRateFilter = 4; // the two output sections run at the host rate
    static constexpr uint64_t Overload = 8;       // a network ran away: fade out, settle, fade in
};

} // namespace keltor
