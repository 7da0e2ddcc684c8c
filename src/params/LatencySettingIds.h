// The ids whose values the processor's latency depends on: Up Sampling, Cabinet Sim
// (not available, pinned), SRC Phase and Latency Notification.
#pragma once

#include "params/ParameterIds.h"

#include <array>
#include <cstdint>

namespace keltor {

inline constexpr std::array<int32_t, 4> kLatencySettingIds = {UpSampling, CabinetSim, SrcPhase, LatencyNotification};

constexpr bool changesLatency(int32_t id) noexcept
{
    for (const int32_t latencyId : kLatencySettingIds) {
        if (latencyId == id) {
            return true;
        }
    }
    return false;
}

} // namespace keltor
