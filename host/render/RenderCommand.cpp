/*
 * Implements the render and demo commands. Each one parses its arguments and obtains input audio,
 * either a WAV file or the generated phrase at the chosen rate. It then hands the audio to
 * renderAndWrite, which loads the bundle, renders through the plug-in, writes the WAV and prints a
 * report. Help is answered before parsing. The exit code is 0 on success, 1 when loading, reading,
 * a check, rendering or writing fails, and 2 when the options do not parse.
 */
#include "host/render/RenderCommand.h"

#include "host/BundleModule.h"
#include "host/render/LevelSummary.h"
#include "host/render/PluckedStringPhrase.h"
#include "host/render/Renderer.h"
#include "host/render/WavFile.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace keltor::host {

namespace {

constexpr int kDemoRate = 48000;
constexpr double kDemoTail = 1.0; // seconds

std::string absolutePath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // If the path cannot be made absolute, it is printed as given rather than losing the report
    // line.
    return error ? path : absolute.lexically_normal().string();
}

// Renders `input` and writes OUT (the last positional argument); prints what was done.
int renderAndWrite(const AudioBuffer& input, const std::string& inputName, RenderOptions& options, std::ostream& out,
                   std::ostream& err)
{
    // The bundle is the first positional argument and the output the last, which holds for both
    // the three-argument render and the two-argument demo command lines.
    const std::string& bundlePath = options.positional.front();
    const std::string& outputPath = options.positional.back();
    std::string error;
    std::unique_ptr<BundleModule> module = BundleModule::load(bundlePath, error);
    if (!module) {
        err << "error: " << error << "\n";
        return 1;
    }
    RenderResult result;
    if (!renderThroughPlugin(*module, input, options, err, result, error)) {
        err << "error: " << error << "\n";
        return 1;
    }
    if (!writeWav(outputPath, result.output, options.format, error)) {
        err << "error: " << error << "\n";
        return 1;
    }
    // The input width comes from the result, because the bus may have been chosen from the file
    // rather than from --input.
    out << "rendered " << inputName << " through " << bundlePath << ": " << input.sampleRate << " Hz, "
        << (options.doublePrecision ? 64 : 32) << "-bit, " << (result.inputChannels == 1 ? "mono" : "stereo")
        << " in, " << (options.outputChannels == 1 ? "mono" : "stereo") << " out, blocks "
        << options.blocks.describe() << ", latency " << result.latency << " samples\n";
    out << "wrote " << absolutePath(outputPath) << " (" << result.output.channels.size() << " channels, "
        << result.output.frames() << " frames)\n";
    out << LevelSummary::of(result.output).describe() << "\n";
    return 0;
}

bool asksForHelp(const std::vector<std::string>& arguments)
{
    // Only the exact "--help" counts, anywhere in the list. It is checked before parsing because
    // the option parser would reject it as an unknown option.
    return std::find(arguments.begin(), arguments.end(), "--help") != arguments.end();
}

} // namespace

int runRenderCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    if (asksForHelp(arguments)) {
        out << "usage: keltor-host render BUNDLE IN.wav OUT.wav [options]\n" << renderOptionsHelp();
        return 0;
    }
    std::string error;
    std::optional<RenderOptions> options = parseRenderOptions(arguments, 3, error);
    if (!options) {
        err << "error: " << error << "\nusage: keltor-host render BUNDLE IN.wav OUT.wav [options]\n"
            << renderOptionsHelp();
        return 2;
    }
    const std::string& inputPath = options->positional[1];
    AudioBuffer input;
    if (!readWav(inputPath, input, error)) {
        err << "error: " << error << "\n";
        return 1;
    }
    // Rendering always uses the file's own rate, so a --rate that disagrees is an error instead of
    // being silently ignored.
    if (options->sampleRate && *options->sampleRate != input.sampleRate) {
        err << "error: " << inputPath << " is at " << input.sampleRate << " Hz, not " << *options->sampleRate
            << " Hz; render does not resample: convert the file first, or leave --rate out\n";
        return 1;
    }
    // The default bus is mono for a one-channel file and stereo otherwise, which would leave
    // channels past the second unused. More than two channels therefore need an explicit choice.
    if (input.channels.size() > 2 && !options->inputChannels) {
        err << "error: " << inputPath << " has " << input.channels.size()
            << " channels; choose --input mono or --input stereo\n";
        return 1;
    }
    return renderAndWrite(input, inputPath, *options, out, err);
}

int runDemoCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    if (asksForHelp(arguments)) {
        out << "usage: keltor-host demo BUNDLE OUT.wav [options]\n" << renderOptionsHelp();
        return 0;
    }
    std::string error;
    std::optional<RenderOptions> options = parseRenderOptions(arguments, 2, error);
    if (!options) {
        err << "error: " << error << "\nusage: keltor-host demo BUNDLE OUT.wav [options]\n" << renderOptionsHelp();
        return 2;
    }
    // Any argument starting with "--tail" counts, in the "--tail 2" or "--tail=2" form, and so
    // does "--tail 0". Only an absent tail gets the demo's one second.
    const bool tailGiven = std::any_of(arguments.begin(), arguments.end(),
                                       [](const std::string& argument) { return argument.rfind("--tail", 0) == 0; });
    if (!tailGiven) {
        options->tailSeconds = kDemoTail;
    }
    // The phrase is generated at --rate when given, or at 48000 Hz otherwise, so it always matches
    // the rate asked for and needs no rate check.
    const AudioBuffer phrase = pluckedStringPhrase(options->sampleRate.value_or(kDemoRate));
    return renderAndWrite(phrase, "the built-in plucked-string phrase", *options, out, err);
}

} // namespace keltor::host
