/*
 * Works out the three rates and the chain's delay in one pass: setupUpsampler sets the main rate
 * and Resampler 1's stage, setupDownsampler reads that rate and the delay added so far to pick
 * Resampler 2's decimation or mirror Resampler 1, and setupOutputUpsampler reads the resulting
 * post rate to return to the host rate. The calls share rates and latencySeconds, so the order and
 * a starting value of 0 matter. Each delay is converted to seconds at the higher rate of its
 * stage.
 */
#include "dsp/stages/ResamplerSetup.h"

#include "dsp/stages/ResamplerLatencyTable.h"
#include "dsp/stages/ResamplerPlan.h"

namespace keltor {

template <typename T>
void setupUpsampler(Resampler<T>& upsampler, ResamplerRates& rates, int32_t factor, bool minimumPhase,
                    float& latencySeconds)
{
    const int32_t host = rates.host;
    rates.main = host;
    // Above 262144 Hz an already inactive Resampler 1 is left as it is, with the main rate at the
    // host rate and no delay added.
    if (host > kHighestUpsampledHostRate && !upsampler.isActive()) {
        return;
    }
    rates.main = factor * host;
    float latency = 0.0F;
    if (factor == 1) {
        upsampler.deactivate();
    } else if (const int32_t stage = upsamplingStageOf(factor); stage >= 0) {
        upsampler.configureStage(stage, minimumPhase, &latency, host, 0);
    } else {
        return;
    }
    // For example, host 48000 with factor 4 uses stage 1, whose linear delay of 63 samples at
    // 192000 Hz adds about 0.33 ms; factor 1 adds 0.
    latencySeconds += latency / static_cast<float>(factor * host);
}

template <typename T>
void setupDownsampler(Resampler<T>& downsampler, const Resampler<T>& upsampler, ResamplerRates& rates, bool cabinetOn,
                      bool minimumPhase, float& latencySeconds)
{
    const int32_t mainRate = rates.main;
    if (mainRate < kLowestDecimatedMainRate || !cabinetOn) {
        // The decimation mirrors the interpolation and adds the same delay.
        rates.post = rates.host;
        // Doubling is right only while latencySeconds holds Resampler 1's delay alone.
        latencySeconds = 2.0F * latencySeconds;
        downsampler.takeOverFrom(upsampler);
        return;
    }
    const int32_t factor = postDecimationOf(mainRate);
    rates.post = mainRate / factor;
    // The table's delay is added, not the one configureStage writes, just as resamplerChainSeconds
    // does. For example, a main rate of 192000 gives factor 4, a post rate of 48000 and 63 samples
    // at 192000 Hz.
    const float latency = resamplerDecimationLatency(factor, minimumPhase);
    float stageLatency = 0.0F;
    downsampler.configureStage(rateChangeStageOf(factor), minimumPhase, &stageLatency, mainRate, factor);
    latencySeconds += latency / static_cast<float>(mainRate);
}

template <typename T>
void setupOutputUpsampler(Resampler<T>& outputUpsampler, const ResamplerRates& rates, bool minimumPhase,
                          float& latencySeconds)
{
    // A post rate of 0 or less gives ratio 0, which has no stage, so nothing is added. For
    // example, host 96000 with factor 1 decimates to 48000, giving ratio 2 and stage 6.
    const int32_t ratio = rates.post > 0 ? rates.host / rates.post : 0;
    float latency = 0.0F;
    if (ratio == 1) {
        outputUpsampler.deactivate();
    } else if (const int32_t stage = rateChangeStageOf(ratio); stage >= 0) {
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
