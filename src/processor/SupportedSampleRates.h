// The host sample rates the processor runs at (Hz). A rate is taken as its
// whole number of hertz (44100.9 counts as 44100).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace keltor {

inline constexpr std::array<int32_t, 10> SupportedSampleRates = {
    44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000, 705600, 768000,
};

constexpr bool isSupportedSampleRate(int32_t rate) noexcept
{
    return std::find(SupportedSampleRates.begin(), SupportedSampleRates.end(), rate) != SupportedSampleRates.end();
}

// The whole number of hertz of a host rate; 0 for rates that are not a number or
// do not fit (never a supported rate).
constexpr int32_t wholeSampleRate(double rate) noexcept
{
    return rate >= 1.0 && rate < 2147483648.0 ? static_cast<int32_t>(rate) : 0;
}

} // namespace keltor
