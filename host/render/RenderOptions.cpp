/*
 * Parses the render and demo command lines into RenderOptions. parseRenderOptions walks the
 * arguments once: non-option words become positional arguments, three flags are set directly, and
 * every other option is looked up in a table of value parsers. Each parser validates its text and
 * writes its field. The first problem stops parsing with a message in `error`, and the positional
 * count is checked only after all options are read.
 */
#include "host/render/RenderOptions.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace keltor::host {

namespace {

template <typename Number>
bool parseNumber(const std::string& text, Number& value)
{
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && rest == end;
}

bool parseChannels(const std::string& text, int& channels)
{
    if (text == "mono") {
        channels = 1;
        return true;
    }
    if (text == "stereo") {
        channels = 2;
        return true;
    }
    return false;
}

bool parseSetting(const std::string& text, bool normalized, std::vector<ParameterSetting>& settings)
{
    // Splitting at the first '=' keeps later '=' signs in the value, so "Mode=A=B" gives the name
    // "Mode" and the value "A=B". "=3" and "Gain=" are refused because the name or the value would
    // be empty.
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) {
        return false;
    }
    settings.push_back({text.substr(0, equals), text.substr(equals + 1), normalized});
    return true;
}

using OptionParser = std::function<bool(const std::string&, RenderOptions&)>;

const std::map<std::string, OptionParser>& valueOptions()
{
    // The table is built once on first use and shared by every call. Each entry returns false for
    // text it does not accept, and parseRenderOptions turns that into the error message.
    static const std::map<std::string, OptionParser> options = {
        {"--rate",
         [](const std::string& text, RenderOptions& o) {
             int rate = 0;
             if (!parseNumber(text, rate) || rate <= 0) {
                 return false;
             }
             o.sampleRate = rate;
             return true;
         }},
        {"--block",
         [](const std::string& text, RenderOptions& o) {
             // BlockSizes::parse does all the checking; its result replaces the whole block
             // schedule, so with a repeated --block only the last one counts.
             std::optional<BlockSizes> blocks = BlockSizes::parse(text);
             if (blocks) {
                 o.blocks = *blocks;
             }
             return blocks.has_value();
         }},
        {"--precision",
         [](const std::string& text, RenderOptions& o) {
             // Only "32" and "64" are accepted; "64" selects double-precision samples.
             o.doublePrecision = text == "64";
             return text == "32" || text == "64";
         }},
        {"--input",
         [](const std::string& text, RenderOptions& o) {
             int channels = 0;
             if (!parseChannels(text, channels)) {
                 return false;
             }
             o.inputChannels = channels;
             return true;
         }},
        {"--output", [](const std::string& text, RenderOptions& o) { return parseChannels(text, o.outputChannels); }},
        {"--param", [](const std::string& text, RenderOptions& o) { return parseSetting(text, false, o.parameters); }},
        {"--param-normalized",
         [](const std::string& text, RenderOptions& o) { return parseSetting(text, true, o.parameters); }},
        {"--preset",
         [](const std::string& text, RenderOptions& o) {
             int preset = 0;
             // Numbers outside 0 to 23 are refused here. Renderer later also checks the number
             // against the plug-in's own program count.
             if (!parseNumber(text, preset) || preset < 0 || preset > 23) {
                 return false;
             }
             o.preset = preset;
             return true;
         }},
        {"--load-state",
         [](const std::string& text, RenderOptions& o) {
             o.loadState = text;
             return true;
         }},
        {"--save-state",
         [](const std::string& text, RenderOptions& o) {
             o.saveState = text;
             return true;
         }},
        {"--tail",
         [](const std::string& text, RenderOptions& o) {
             // The tail is limited to 0..3600 seconds; at 48000 Hz the upper end adds 172,800,000
             // frames of silence.
             return parseNumber(text, o.tailSeconds) && std::isfinite(o.tailSeconds) && o.tailSeconds >= 0.0
                    && o.tailSeconds <= 3600.0;
         }},
        {"--format",
         [](const std::string& text, RenderOptions& o) {
             static const std::map<std::string, WavSampleFormat> formats = {
                 {"float", WavSampleFormat::Float32}, {"pcm16", WavSampleFormat::Pcm16},
                 {"pcm24", WavSampleFormat::Pcm24}};
             const auto found = formats.find(text);
             if (found == formats.end()) {
                 return false;
             }
             o.format = found->second;
             return true;
         }},
    };
    return options;
}

} // namespace

std::optional<RenderOptions> parseRenderOptions(const std::vector<std::string>& arguments, size_t positionalCount,
                                                std::string& error)
{
    RenderOptions options;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Anything not starting with "--", including "-" and "-q", is positional, so positional
        // arguments and options may be interleaved.
        if (argument.rfind("--", 0) != 0) {
            options.positional.push_back(argument);
            continue;
        }
        // These three flags take no value. Written as "--quiet=1", such a flag falls through to
        // the table lookup and fails as an unknown option.
        if (argument == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (argument == "--no-latency-compensation") {
            options.compensateLatency = false;
            continue;
        }
        if (argument == "--set-up-while-active") {
            options.setUpWhileActive = true;
            continue;
        }
        // The name ends at the first '=', so "--param=Gain=3" gives the name "--param" and the
        // value "Gain=3".
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const auto option = valueOptions().find(name);
        if (option == valueOptions().end()) {
            error = "unknown option " + name;
            return std::nullopt;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (index + 1 < arguments.size()) {
            value = arguments[++index];
        } else {
            error = name + " needs a value";
            return std::nullopt;
        }
        // Options may repeat, and later values replace earlier ones. The exceptions are --param
        // and --param-normalized, which accumulate in order.
        if (!option->second(value, options)) {
            error = "invalid value for " + name + ": \"" + value + "\"";
            return std::nullopt;
        }
    }
    if (options.positional.size() != positionalCount) {
        error = "expected " + std::to_string(positionalCount) + " arguments besides the options, got "
                + std::to_string(options.positional.size());
        return std::nullopt;
    }
    return options;
}

const char* renderOptionsHelp()
{
    return "      --rate HZ               the host rate; must be the file's (no resampling)\n"
           "      --block SIZES           block lengths: 512 (default), a list used in turn\n"
           "                              (1,7,512,33) or random[:MAX]\n"
           "      --precision 32|64       sample size (default 32)\n"
           "      --input mono|stereo     input bus (default: mono for a mono file, else stereo)\n"
           "      --output mono|stereo    output bus (default stereo)\n"
           "      --param NAME=VALUE      a parameter by title or id, value as the plug-in shows it\n"
           "      --param-normalized NAME=V  a parameter by title or id, normalized value 0..1\n"
           "      --preset N              factory preset (program 1..7 load values)\n"
           "      --load-state FILE       component state to load first\n"
           "      --save-state FILE       component state after rendering\n"
           "      --tail SECONDS          silence appended so the tail rings out\n"
           "      --format float|pcm16|pcm24  output sample format (default float)\n"
           "      --no-latency-compensation  keep the plug-in's delay in the output\n"
           "      --set-up-while-active   activate and start processing before the set-up,\n"
           "                              as Qtractor does\n"
           "      --quiet                 no progress report\n";
}

} // namespace keltor::host
