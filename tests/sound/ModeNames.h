// Test-name spellings of the channel modes (test names take letters and digits only).
#pragma once

#include "params/ChannelMode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace keltor::test {

inline constexpr std::array<const char*, kChannelModeCount> kModeNames = {
    "Ch1High", "Ch1Low", "Ch2High", "Ch2Low", "Jump", "Parallel", "Cascade", "ChHigh", "ChLow",
};

inline std::string modeName(int32_t mode)
{
    return kModeNames[static_cast<std::size_t>(mode)];
}

} // namespace keltor::test
