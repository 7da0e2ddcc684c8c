// The three resamplers set up and run as the engine chains them (post stage and cabinet
// left out): host rate -> oversampled rate -> post rate -> host rate.
#pragma once

#include "dsp/engine/OversamplingFactor.h"
#include "dsp/stages/Resampler.h"
#include "dsp/stages/ResamplerSetup.h"

#include <algorithm>
#include <vector>

namespace keltor {

template <typename T>
struct ResamplerChain {
    Resampler<T> upsampler{true};
    Resampler<T> downsampler{false};
    Resampler<T> outputUpsampler{true};
    ResamplerRates rates;
    float latencySeconds = 0.0F;
    std::vector<T> mainBlock;

    ResamplerChain(int32_t hostRate, int32_t upSampling, bool minimumPhase, bool cabinetOn, int32_t maxBlock)
    {
        rates.host = hostRate;
        const int32_t factor = oversamplingFactor(hostRate, upSampling);
        setupUpsampler(upsampler, rates, factor, minimumPhase, latencySeconds);
        setupDownsampler(downsampler, upsampler, rates, cabinetOn, minimumPhase, latencySeconds);
        setupOutputUpsampler(outputUpsampler, rates, minimumPhase, latencySeconds);
        const int32_t f = upsampler.isActive() ? upsampler.getFactor() : 1;
        mainBlock.assign(static_cast<std::size_t>(maxBlock * f + 1), T(0));
        upsampler.prepare(maxBlock * upsampler.getFactor());
        downsampler.prepare(maxBlock / std::max(downsampler.getFactor(), 1));
        outputUpsampler.prepare(maxBlock * outputUpsampler.getFactor());
    }

    // One host block in place; returns the chain's idle flag.
    bool process(T* block, int32_t n, bool idleIn)
    {
        int32_t mainCount = 0;
        int32_t postCount = 0;
        int32_t hostCount = 0;
        const bool oversampling = upsampler.isActive();
        T* main = oversampling ? mainBlock.data() : block;
        bool idle = upsampler.processBlock(main, block, n, idleIn, &mainCount, oversampling, false);
        idle = downsampler.processBlock(block, main, mainCount, idle, &postCount, oversampling, false);
        return outputUpsampler.processBlock(block, block, n, idle, &hostCount, true, true);
    }
};

} // namespace keltor
