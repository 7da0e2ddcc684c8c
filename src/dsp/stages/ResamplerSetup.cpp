#include "dsp/stages/ResamplerSetup.h"

#include "dsp/stages/ResamplerLatencyTable.h"

namespace keltor {

namespace {

constexpr int32_t kHighestOversampledHostRate = 262144;
constexpr int32_t kPostRateLimit = 65536;

constexpr int32_t upsamplingStage(int32_t factor) noexcept
{
    return factor == 2 ? 0 : factor == 4 ? 1 : factor == 8 ? 2 : -1;
}

// Stage of a change by 16, 8, 4 or 2 between the post rate and a higher rate.
constexpr int32_t postRateStage(int32_t factor) noexcept
{
    return factor == 16 ? 3 : factor == 8 ? 4 : factor == 4 ? 5 : factor == 2 ? 6 : -1;
}

constexpr int32_t postDecimation(int32_t mainRate) noexcept
{
    return mainRate < 131072 ? 2 : mainRate < 262144 ? 4 : mainRate < 524288 ? 8 : 16;
}

} // namespace

template <typename T>
void setupUpsampler(Resampler<T>& upsampler, ResamplerRates& rates, int32_t factor, bool minimumPhase,
                    float& latencySeconds)
{
    const int32_t host = rates.host;
    rates.main = host;
    if (host > kHighestOversampledHostRate && !upsampler.isActive()) {
        return;
    }
    rates.main = factor * host;
    float latency = 0.0F;
    if (factor == 1) {
        upsampler.deactivate();
    } else if (const int32_t stage = upsamplingStage(factor); stage >= 0) {
        upsampler.configureStage(stage, minimumPhase, &latency, host, 0);
    } else {
        return;
    }
    latencySeconds += latency / static_cast<float>(factor * host);
}

template <typename T>
void setupDownsampler(Resampler<T>& downsampler, const Resampler<T>& upsampler, ResamplerRates& rates, bool cabinetOn,
                      bool minimumPhase, float& latencySeconds)
{
    const int32_t mainRate = rates.main;
    if (mainRate < kPostRateLimit || !cabinetOn) {
        // The decimation mirrors the interpolation and adds the same delay.
        rates.post = rates.host;
        latencySeconds = 2.0F * latencySeconds;
        downsampler.takeOverFrom(upsampler);
        return;
    }
    const int32_t factor = postDecimation(mainRate);
    rates.post = mainRate / factor;
    const float latency = resamplerDecimationLatency(factor, minimumPhase);
    float stageLatency = 0.0F;
    downsampler.configureStage(postRateStage(factor), minimumPhase, &stageLatency, mainRate, factor);
    latencySeconds += latency / static_cast<float>(mainRate);
}

template <typename T>
void setupOutputUpsampler(Resampler<T>& outputUpsampler, const ResamplerRates& rates, bool minimumPhase,
                          float& latencySeconds)
{
    const int32_t ratio = rates.post > 0 ? rates.host / rates.post : 0;
    float latency = 0.0F;
    if (ratio == 1) {
        outputUpsampler.deactivate();
    } else if (const int32_t stage = postRateStage(ratio); stage >= 0) {
        outputUpsampler.configureStage(stage, minimumPhase, &latency, rates.host, 0);
    } else {
        return;
    }
    latencySeconds += latency / static_cast<float>(rates.host);
}

template void setupUpsampler<float>(Resampler<float>&, ResamplerRates&, int32_t, bool, float&);
template void setupUpsampler<double>(Resampler<double>&, ResamplerRates&, int32_t, bool, float&);
template void setupDownsampler<float>(Resampler<float>&, const Resampler<float>&, ResamplerRates&, bool, bool, float&);
template void setupDownsampler<double>(Resampler<double>&, const Resampler<double>&, ResamplerRates&, bool, bool,
                                       float&);
template void setupOutputUpsampler<float>(Resampler<float>&, const ResamplerRates&, bool, float&);
template void setupOutputUpsampler<double>(Resampler<double>&, const ResamplerRates&, bool, float&);

} // namespace keltor
