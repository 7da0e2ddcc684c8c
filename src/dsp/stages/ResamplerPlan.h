// Which stage each of the engine's three resamplers runs, and the delay of the whole chain,
// as pure functions of the host rate, the oversampling factor, the cabinet and the SRC
// phase. The engine's set-up (ResamplerSetup) picks its stages with the same helpers; the
// processor computes from resamplerChainSeconds the latency that settings imply before the
// engine has applied them. The delay is summed in single precision in the set-up's order,
// so that the two agree to the bit.
#pragma once

#include "dsp/stages/ResamplerLatencyTable.h"

#include <cstddef>
#include <cstdint>

namespace keltor {

// Above this host rate Resampler 1 does not oversample (the factor is 1 there).
inline constexpr int32_t kHighestUpsampledHostRate = 262144;
// Below this main rate, or with the cabinet off, Resampler 2 mirrors Resampler 1 back to the host rate.
inline constexpr int32_t kLowestDecimatedMainRate = 65536;

// Stage of Resampler 1 for an oversampling factor of 2, 4 or 8; -1 for others.
constexpr int32_t upsamplingStageOf(int32_t factor) noexcept
{
    return factor == 2 ? 0 : factor == 4 ? 1 : factor == 8 ? 2 : -1;
}

// Stage of a change by 16, 8, 4 or 2 between the post rate and a higher rate; -1 for others.
constexpr int32_t rateChangeStageOf(int32_t factor) noexcept
{
    return factor == 16 ? 3 : factor == 8 ? 4 : factor == 4 ? 5 : factor == 2 ? 6 : -1;
}

// How far Resampler 2 decimates the main rate for the cabinet's post rate.
constexpr int32_t postDecimationOf(int32_t mainRate) noexcept
{
    return mainRate < 131072 ? 2 : mainRate < 262144 ? 4 : mainRate < 524288 ? 8 : 16;
}

constexpr float stageLatencyOf(int32_t stage, bool minimumPhase) noexcept
{
    const ResamplerStage& entry = kResamplerStages[static_cast<std::size_t>(stage)];
    return minimumPhase ? entry.latencyMinimum : entry.latencyLinear;
}

// The delay of the three resamplers in seconds, as the set-up sums it: Resampler 1's
// delay at the main rate; Resampler 2 either doubles it (mirroring Resampler 1) or adds
// its decimation's delay at the main rate; Resampler 3 adds its interpolation's delay at
// the host rate when the post rate lies below the host rate. 0 without a rate.
constexpr float resamplerChainSeconds(int32_t hostRate, int32_t factor, bool cabinetOn, bool minimumPhase) noexcept
{
    if (hostRate <= 0) {
        return 0.0F;
    }
    float seconds = 0.0F;
    const int32_t mainRate = hostRate > kHighestUpsampledHostRate ? hostRate : factor * hostRate;
    if (const int32_t stage = upsamplingStageOf(factor); hostRate <= kHighestUpsampledHostRate && stage >= 0) {
        seconds += stageLatencyOf(stage, minimumPhase) / static_cast<float>(mainRate);
    }

    int32_t postRate = hostRate;
    if (mainRate < kLowestDecimatedMainRate || !cabinetOn) {
        seconds = 2.0F * seconds;
    } else {
        const int32_t decimation = postDecimationOf(mainRate);
        postRate = mainRate / decimation;
        seconds += resamplerDecimationLatency(decimation, minimumPhase) / static_cast<float>(mainRate);
    }

    const int32_t ratio = hostRate / postRate;
    if (const int32_t stage = rateChangeStageOf(ratio); stage >= 0) {
        seconds += stageLatencyOf(stage, minimumPhase) / static_cast<float>(hostRate);
    }
    return seconds;
}

} // namespace keltor
