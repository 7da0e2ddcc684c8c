// The engine's silence record for one stage of the effect: a stage that has seen only
// silent input for `hold` samples is cleared once and then skipped until signal returns.
#pragma once

#include <cstdint>

namespace keltor {

struct SilenceHold {
    bool idle = true;     // cleared and skipped while the input stays silent
    int32_t hold = 0;     // silent samples after which the stage turns idle
    int32_t counter = 0;  // silent samples since the stage last saw signal
};

} // namespace keltor
