// Peak and RMS level of rendered audio, over every channel.
#pragma once

#include "host/render/AudioBuffer.h"

#include <string>

namespace keltor::host {

struct LevelSummary {
    double peak = 0.0; // largest magnitude
    double rms = 0.0;  // root of the mean square over all samples of all channels

    static LevelSummary of(const AudioBuffer& audio);
    // "peak -3.10 dBFS, RMS -15.20 dBFS" ("-inf" for silence).
    std::string describe() const;
};

} // namespace keltor::host
