// The channel modes of the amplifier: the plain value of Ch.Mode (id 12).
#pragma once

#include <cstdint>

namespace keltor {

enum class ChannelMode : int32_t {
    Ch1High = 0,
    Ch1Low = 1,
    Ch2High = 2,
    Ch2Low = 3,
    Jump = 4,
    Parallel = 5,
    Cascade = 6,
    ChHigh = 7,
    ChLow = 8,
};

inline constexpr int32_t kChannelModeCount = 9;

} // namespace keltor
