// The latency that settings imply at a host rate, before any engine has applied them:
// what the main thread tells the host at once when a call brings a setting that moves
// the latency (a state, a setting chosen in the editor, a value the controller was
// given). It follows the engine's own figure (reportedLatency) step for step: the
// oversampling factor of Up Sampling at that rate, the resampler chain's delay with
// Cabinet Sim and SRC Phase, the host-facing rounding, and 0 while Latency Notification
// is off.
#pragma once

#include "dsp/engine/OversamplingFactor.h"
#include "dsp/stages/ResamplerPlan.h"
#include "params/LatencySettingIds.h"
#include "params/ParameterIds.h"
#include "processor/LatencyInSamples.h"

#include <array>
#include <cstdint>

namespace keltor {

// The plain values the latency depends on (kLatencySettingIds).
struct LatencySettings {
    double upSampling = 0.0;
    double cabinetSim = 0.0;
    double srcPhase = 0.0;
    double latencyNotification = 0.0;
};

// From the plain values of ids 0..87.
constexpr LatencySettings latencySettingsOf(const std::array<double, kParameterCount>& values) noexcept
{
    return {values[UpSampling], values[CabinetSim], values[SrcPhase], values[LatencyNotification]};
}

// Sets the one of LatencySettings that `id` names; other ids change nothing.
constexpr void setLatencySetting(LatencySettings& settings, int32_t id, double plain) noexcept
{
    switch (id) {
    case UpSampling: settings.upSampling = plain; break;
    case CabinetSim: settings.cabinetSim = plain; break;
    case SrcPhase: settings.srcPhase = plain; break;
    case LatencyNotification: settings.latencyNotification = plain; break;
    default: break;
    }
}

// The one of LatencySettings that `id` names; 0 for other ids.
constexpr double latencySetting(const LatencySettings& settings, int32_t id) noexcept
{
    switch (id) {
    case UpSampling: return settings.upSampling;
    case CabinetSim: return settings.cabinetSim;
    case SrcPhase: return settings.srcPhase;
    case LatencyNotification: return settings.latencyNotification;
    default: return 0.0;
    }
}

constexpr uint32_t impliedLatency(int32_t hostRate, const LatencySettings& settings) noexcept
{
    if (settings.latencyNotification == 0.0) {
        return 0;
    }
    const bool linearPhase = settings.srcPhase != 0.0;
    const float seconds = resamplerChainSeconds(hostRate, oversamplingFactor(hostRate, settings.upSampling),
                                                settings.cabinetSim != 0.0, !linearPhase);
    return latencyInSamples(hostRate, seconds, linearPhase);
}

} // namespace keltor
