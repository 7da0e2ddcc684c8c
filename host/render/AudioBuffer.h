// Audio as the render command handles it: whole files in memory, one vector of
// samples per channel, at one sample rate.
#pragma once

#include <cstddef>
#include <vector>

namespace keltor::host {

struct AudioBuffer {
    int sampleRate = 0;
    std::vector<std::vector<double>> channels;

    size_t frames() const { return channels.empty() ? 0 : channels.front().size(); }
};

} // namespace keltor::host
