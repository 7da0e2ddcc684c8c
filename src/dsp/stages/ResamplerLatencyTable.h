// Delays of the resampler stages in samples at the higher of the two rates: the centre
// tap P/2 - 1 of a linear-phase kernel, the largest tap of a minimum-phase kernel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace keltor {

// The decimating factors 16, 8, 4, 2 as pairs (linear, minimum).
inline constexpr std::array<float, 8> kResamplerLatencyTable{255.0F, 38.0F, 127.0F, 19.0F, 63.0F, 9.0F, 31.0F, 4.0F};

// Entry of a decimation factor (16, 8, 4 or 2).
constexpr float resamplerDecimationLatency(int32_t factor, bool minimumPhase) noexcept
{
    const int32_t pair = factor == 16 ? 0 : factor == 8 ? 1 : factor == 4 ? 2 : 3;
    return kResamplerLatencyTable[static_cast<std::size_t>(2 * pair + (minimumPhase ? 1 : 0))];
}

struct ResamplerStage {
    bool interpolates; // stages 3 to 6 decimate, or interpolate with a post-filter
    int32_t factor;
    int32_t taps;
    float latencyMinimum;
    float latencyLinear;
};

inline constexpr std::array<ResamplerStage, 7> kResamplerStages{{
    {true, 2, 64, 2.0F, 31.0F},
    {true, 4, 128, 5.0F, 63.0F},
    {true, 8, 256, 10.0F, 127.0F},
    {false, 16, 512, 38.0F, 255.0F},
    {false, 8, 256, 19.0F, 127.0F},
    {false, 4, 128, 9.0F, 63.0F},
    {false, 2, 64, 4.0F, 31.0F},
}};

} // namespace keltor
