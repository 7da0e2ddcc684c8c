// The command line of `keltor-host render` and `keltor-host demo`: positional
// arguments and options, checked before anything is loaded.
#pragma once

#include "host/render/BlockSizes.h"
#include "host/render/WavFile.h"

#include <optional>
#include <string>
#include <vector>

namespace keltor::host {

struct ParameterSetting {
    std::string parameter; // a parameter's title or its id number
    std::string value;     // as the plug-in shows it (plain value or list entry), or 0..1
    bool normalized = false;
};

struct RenderOptions {
    std::vector<std::string> positional;
    std::optional<int> sampleRate;
    BlockSizes blocks = *BlockSizes::parse("512");
    bool doublePrecision = false;
    std::optional<int> inputChannels; // the input bus: 1 mono, 2 stereo; default from the file
    int outputChannels = 2;
    std::vector<ParameterSetting> parameters;
    std::optional<int> preset;
    std::string loadState;
    std::string saveState;
    double tailSeconds = 0.0;
    WavSampleFormat format = WavSampleFormat::Float32;
    bool compensateLatency = true;
    bool quiet = false;
    // Activation and processing on before the set-up, in a host's lax order.
    bool setUpWhileActive = false;
};

// Parses everything after the command name; `positionalCount` arguments that
// are not options are expected. Nothing, with the reason in `error`, for a
// command line that does not fit.
std::optional<RenderOptions> parseRenderOptions(const std::vector<std::string>& arguments, size_t positionalCount,
                                                std::string& error);

// The options, one per line, for the usage text.
const char* renderOptionsHelp();

} // namespace keltor::host
