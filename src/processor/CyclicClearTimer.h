// The timer behind the setting Cyclic Clear Caches: it watches the host's system
// time of the blocks that run the chain and asks for a clear of every stage when
// the gap between two such blocks grows by 11 coarse time units or more over the
// previous gap (processing resumed after a pause: host stopped, Bypass, silence).
//
// The coarse unit is fixed at the first use: the system time divided by the
// smallest power of ten that leaves it below 1000000 (1 when it already is), so
// with nanoseconds it is 10 ms after an hour of up-time and 0.1 s after a day.
#pragma once

#include <cstdint>

namespace keltor {

struct CyclicClearTimer {
    int64_t divisor = 0;
    int64_t lastCoarseTime = 0;
    uint8_t valid = 0;
    int64_t lastDelta = 0;

    // Takes the system time of a block that runs the chain; true when the
    // stages should be cleared before it.
    bool advance(int64_t systemTime) noexcept;
};

} // namespace keltor
