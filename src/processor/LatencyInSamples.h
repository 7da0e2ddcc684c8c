// The latency the processor reports, in samples at the host rate, from the total
// delay of the engine's resamplers. Single precision as the host-facing figure
// has always been computed: rate times seconds, then truncated (minimum-phase
// resampling) or rounded half away from zero (linear-phase resampling).
#pragma once

#include "params/ParameterSpec.h"

#include <cmath>
#include <cstdint>

namespace keltor {

// The largest delay reported, far beyond any the resamplers can have; it keeps a
// corrupt figure from overflowing the conversion.
inline constexpr float kMaximumLatencySamples = 16777216.0f;

constexpr uint32_t latencyInSamples(int32_t hostRate, float latencySeconds, bool linearPhase) noexcept
{
    const float samples = static_cast<float>(hostRate) * latencySeconds;
    if (!(samples > 0.0f)) {
        return 0;
    }
    const float rounded = linearPhase ? samples + 0.49999997f : samples;
    return static_cast<uint32_t>(rounded < kMaximumLatencySamples ? rounded : kMaximumLatencySamples);
}

// The latency of an engine's processing path in samples: what the host compensates when
// it is told, and what a bypassed block delays the dry signal by.
template <typename Engine>
uint32_t pathLatency(const Engine& engine) noexcept
{
    const bool linearPhase = engine.appliedSetting(StructuralSlot::SrcPhase) != 0.0;
    return latencyInSamples(engine.hostRate(), engine.getLatencySeconds(), linearPhase);
}

// The latency the host is told for an engine: its path latency, or 0 while Latency
// Notification is off. Bypass keeps the latency: the bypassed dry signal is delayed by it.
template <typename Engine>
uint32_t reportedLatency(const Engine& engine, double latencyNotification) noexcept
{
    return latencyNotification == 0.0 ? 0 : pathLatency(engine);
}

} // namespace keltor
