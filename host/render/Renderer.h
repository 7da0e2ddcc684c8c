// Runs audio through a plug-in of a loaded bundle as a DAW renders a track:
// one instance set up for the file's rate, the requested buses, sample size and
// block lengths, with a state, a factory preset and parameter values applied
// before the first sample, the plug-in's latency compensated and a tail appended.
#pragma once

#include "host/BundleModule.h"
#include "host/render/AudioBuffer.h"
#include "host/render/RenderOptions.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace keltor::host {

struct RenderResult {
    AudioBuffer output;
    uint32_t latency = 0; // samples the plug-in reported (and the render removed)
    int inputChannels = 0;
};

// False, with the failed step in `error`, when the plug-in refuses something or
// a state file cannot be read or written. Progress goes to `progress` for inputs
// longer than ten seconds unless the options ask for quiet.
bool renderThroughPlugin(BundleModule& module, const AudioBuffer& input, RenderOptions& options,
                         std::ostream& progress, RenderResult& result, std::string& error);

} // namespace keltor::host
