// The oversampling set-up of the three resamplers, as free functions the engine calls in
// this order whenever the host rate, the oversampling factor, the applied Cabinet Sim or
// the applied SRC Phase changes (after setting latencySeconds to 0):
//   setupUpsampler      Resampler 1, host rate -> main (oversampled) rate
//   setupDownsampler    Resampler 2, main rate -> post rate
//   setupOutputUpsampler Resampler 3, post rate -> host rate
// Each adds its resampler's delay, in seconds, to latencySeconds (single precision).
#pragma once

#include "dsp/stages/Resampler.h"

#include <cstdint>

namespace keltor {

// Rates of the three domains (Hz) as the set-up requests them.
struct ResamplerRates {
    int32_t host = -1;
    int32_t main = -1;
    int32_t post = -1;
};

template <typename T>
void setupUpsampler(Resampler<T>& upsampler, ResamplerRates& rates, int32_t factor, bool minimumPhase,
                    float& latencySeconds);

template <typename T>
void setupDownsampler(Resampler<T>& downsampler, const Resampler<T>& upsampler, ResamplerRates& rates, bool cabinetOn,
                      bool minimumPhase, float& latencySeconds);

template <typename T>
void setupOutputUpsampler(Resampler<T>& outputUpsampler, const ResamplerRates& rates, bool minimumPhase,
                          float& latencySeconds);

} // namespace keltor
