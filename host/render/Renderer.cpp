/*
 * Renders audio through a plug-in offline. renderThroughPlugin creates the instance, optionally
 * loads a saved state, and starts processing with the chosen buses, precision, maximum block and
 * file rate. applyChanges first sends preset and parameter changes in sample-less blocks.
 * renderBlocks then reads the latency, feeds the input in blocks of varying length and collects
 * the output. Processing is stopped with the same start record whether rendering succeeds or not,
 * and state is saved only after a successful render.
 */
#include "host/render/Renderer.h"

#include "host/PluginInstance.h"
#include "host/ProcessBlock.h"
#include "host/ProcessingStart.h"
#include "host/render/ParameterAssignment.h"

#include "pluginterfaces/base/smartpointer.h"
#include "public.sdk/source/common/memorystream.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>

namespace keltor::host {

using namespace Steinberg;

namespace {

constexpr double kProgressAfterSeconds = 10.0;

bool loadStateFile(PluginInstance& instance, const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A read that stops at end of file is normal; any other stream failure is reported.
    if (!file.good() && !file.eof()) {
        error = path + ": cannot be read";
        return false;
    }
    IPtr<MemoryStream> stream = owned(new MemoryStream(bytes.data(), static_cast<TSize>(bytes.size())));
    if (instance.component()->setState(stream) != kResultOk) {
        error = path + ": the plug-in refused this state (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    // The same bytes are rewound and passed to the controller so that its parameter view matches
    // the component's loaded state.
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    instance.controller()->setComponentState(stream);
    return true;
}

bool saveStateFile(PluginInstance& instance, const std::string& path, std::string& error)
{
    IPtr<MemoryStream> stream = owned(new MemoryStream);
    if (instance.component()->getState(stream) != kResultOk) {
        error = "the plug-in could not save its state";
        return false;
    }
    std::ofstream file(path, std::ios::binary);
    // The stream state is checked once after the write, which catches a failure to open the file
    // as well as a failure to write.
    file.write(stream->getData(), static_cast<std::streamsize>(stream->getSize()));
    if (!file) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

// The first input channel, or the mean of the first two for a mono bus fed from more.
double inputSample(const AudioBuffer& input, int busChannels, int channel, size_t frame)
{
    // Frames past the end of the input, which form the tail and the latency padding, are silence.
    if (frame >= input.frames()) {
        return 0.0;
    }
    const auto& channels = input.channels;
    // A stereo file on a mono bus gives (L + R) / 2. For a mono file on a stereo bus, the channel
    // index is clamped to 0, so both bus channels carry the same samples.
    if (busChannels == 1 && channels.size() > 1) {
        return 0.5 * (channels[0][frame] + channels[1][frame]);
    }
    return channels[std::min<size_t>(static_cast<size_t>(channel), channels.size() - 1)][frame];
}

// Shared by the rendering helpers. options is non-const because each call to blocks.next()
// advances the block schedule.
struct Session {
    PluginInstance& instance;
    RenderOptions& options;
    int inputChannels;
    double sampleRate;
};

// Program `program` of the plug-in's program-change parameter.
std::optional<ParameterAssignment> programChange(Vst::IEditController& controller, int program, std::string& error)
{
    for (int32 index = 0; index < controller.getParameterCount(); ++index) {
        Vst::ParameterInfo info {};
        if (controller.getParameterInfo(index, info) == kResultOk
            && (info.flags & Vst::ParameterInfo::kIsProgramChange) != 0) {
            // Programs run from 0 to stepCount and map linearly onto 0..1: with stepCount 7,
            // program 3 becomes 3/7 ≈ 0.4286. A stepCount of 0 allows only program 0, which is
            // sent as 0.
            if (program > info.stepCount) {
                error = "--preset: the plug-in has programs 0 to " + std::to_string(info.stepCount);
                return std::nullopt;
            }
            return ParameterAssignment {info.id, info.stepCount > 0 ? program / static_cast<double>(info.stepCount) : 0.0};
        }
    }
    error = "--preset: the plug-in has no program-change parameter";
    return std::nullopt;
}

template <typename T>
bool applyChanges(Session& session, host::ProcessBlock<T>& block, std::string& error)
{
    std::vector<ParameterAssignment> changes;
    // The preset goes first, then the --param settings in command-line order. All of them are
    // resolved before any change is sent, so an unknown name fails before the plug-in sees
    // anything.
    if (session.options.preset) {
        const std::optional<ParameterAssignment> program =
            programChange(*session.instance.controller(), *session.options.preset, error);
        if (!program) {
            return false;
        }
        changes.push_back(*program);
    }
    for (const ParameterSetting& setting : session.options.parameters) {
        const std::optional<ParameterAssignment> change =
            resolveParameter(*session.instance.controller(), setting, error);
        if (!change) {
            return false;
        }
        changes.push_back(*change);
    }
    if (changes.empty()) {
        return true;
    }
    // Blocks without samples carry the changes, as many per block as the block takes.
    auto next = changes.begin();
    while (next != changes.end()) {
        for (; next != changes.end(); ++next) {
            // When the block takes no more changes, the rest go into the next zero-length block.
            // The controller also gets each value so that it agrees with the processor.
            if (!block.inputChanges().addChange(next->id, 0, next->normalized)) {
                break;
            }
            session.instance.controller()->setParamNormalized(next->id, next->normalized);
        }
        block.setBlockSize(0);
        session.instance.processor()->process(block.data());
        // Cleared so that later blocks, including the audio blocks, do not repeat these changes.
        block.inputChanges().clear();
    }
    // A restart of processing applies structural changes at once, with no fade.
    session.instance.processor()->setProcessing(false);
    session.instance.processor()->setProcessing(true);
    return true;
}

template <typename T>
bool renderBlocks(Session& session, const AudioBuffer& input, std::ostream& progress, RenderResult& result,
                  std::string& error)
{
    RenderOptions& options = session.options;
    host::ProcessBlock<T> block(session.inputChannels, options.outputChannels, options.blocks.maximum(),
                                session.sampleRate);
    if (!applyChanges(session, block, error)) {
        return false;
    }
    // The latency is read after the changes and the processing restart, so a latency that depends
    // on the settings is the one used. With compensation off it is 0 and nothing is trimmed.
    result.latency = options.compensateLatency ? session.instance.processor()->getLatencySamples() : 0;
    const auto tail = static_cast<size_t>(options.tailSeconds * session.sampleRate);
    const size_t length = input.frames() + tail;
    // Latency is compensated by processing extra frames and dropping the first ones. With 1000
    // input frames, no tail and a latency of 64, 1064 frames are processed, and processed frames
    // 64..1063 become output frames 0..999.
    const size_t total = length + result.latency;

    result.output.sampleRate = input.sampleRate;
    result.output.channels.assign(static_cast<size_t>(options.outputChannels), std::vector<double>(length, 0.0));
    // Progress is shown only for renders longer than ten seconds of audio, which at 48000 Hz means
    // more than 480,000 frames.
    const bool report = !options.quiet && static_cast<double>(total) > kProgressAfterSeconds * session.sampleRate;
    int reported = 0;

    Vst::ProcessContext& context = block.context();
    context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kSystemTimeValid
                    | Vst::ProcessContext::kContTimeValid;
    for (size_t done = 0; done < total;) {
        // Each length comes from the block schedule in turn, and the last block is cut to the
        // frames that remain.
        const auto count = static_cast<int32>(std::min<size_t>(static_cast<size_t>(options.blocks.next()), total - done));
        for (int32 channel = 0; channel < session.inputChannels; ++channel) {
            for (int32 i = 0; i < count; ++i) {
                block.input(channel)[i] =
                    static_cast<T>(inputSample(input, session.inputChannels, channel, done + static_cast<size_t>(i)));
            }
        }
        context.projectTimeSamples = static_cast<Vst::TSamples>(done);
        context.continousTimeSamples = static_cast<Vst::TSamples>(done);
        // The time fields follow the frame count; system time is in nanoseconds and starts at 1
        // rather than 0.
        context.systemTime = static_cast<int64>(static_cast<double>(done) / session.sampleRate * 1e9) + 1;
        block.setBlockSize(count);
        session.instance.processor()->process(block.data());
        for (int32 channel = 0; channel < options.outputChannels; ++channel) {
            for (int32 i = 0; i < count; ++i) {
                const size_t frame = done + static_cast<size_t>(i);
                // frame − latency is always below length because total is length plus latency.
                if (frame >= result.latency) {
                    result.output.channels[static_cast<size_t>(channel)][frame - result.latency] = block.output(channel)[i];
                }
            }
        }
        done += static_cast<size_t>(count);
        const int percent = static_cast<int>(done * 100 / total);
        // Comparing tens reports each new ten-percent step once, even when one block covers
        // several percent: 27% after 18% prints, but 29% after 27% does not.
        if (report && percent / 10 > reported / 10) {
            reported = percent;
            progress << "render: " << percent << "%" << std::endl;
        }
    }
    return true;
}

} // namespace

bool renderThroughPlugin(BundleModule& module, const AudioBuffer& input, RenderOptions& options,
                         std::ostream& progress, RenderResult& result, std::string& error)
{
    std::unique_ptr<PluginInstance> instance = PluginInstance::create(module, error);
    if (!instance) {
        return false;
    }
    if (!options.loadState.empty() && !loadStateFile(*instance, options.loadState, error)) {
        return false;
    }
    // Without --input, a mono file uses a mono bus and any other file a stereo bus.
    const int inputChannels = options.inputChannels.value_or(input.channels.size() == 1 ? 1 : 2);
    const Vst::ProcessSetup setup {Vst::kOffline, options.doublePrecision ? Vst::kSample64 : Vst::kSample32,
                                   options.blocks.maximum(), static_cast<double>(input.sampleRate)};
    ProcessingStart start = startProcessing(
        *instance->component(), *instance->processor(),
        inputChannels == 1 ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo,
        options.outputChannels == 1 ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo, setup,
        options.setUpWhileActive ? SetUpOrder::WhileActive : SetUpOrder::BeforeActivation);
    if (!start.succeeded()) {
        switch (start.failed) {
        case ProcessingStart::Step::Buses:
            error = "the plug-in refused the buses (" + std::to_string(inputChannels) + " in, "
                    + std::to_string(options.outputChannels) + " out)";
            break;
        case ProcessingStart::Step::SetUp:
            error = "the plug-in refused to process " + std::string(options.doublePrecision ? "64" : "32")
                    + "-bit samples at " + std::to_string(input.sampleRate) + " Hz";
            break;
        case ProcessingStart::Step::Activation:
            error = "the plug-in could not be activated";
            break;
        case ProcessingStart::Step::Processing:
        case ProcessingStart::Step::None:
            error = "the plug-in could not start processing";
            break;
        }
        stopProcessing(*instance->component(), *instance->processor(), start);
        return false;
    }

    Session session {*instance, options, inputChannels, static_cast<double>(input.sampleRate)};
    result.inputChannels = inputChannels;
    // The sample type follows the precision given in the process setup: double for 64-bit, float
    // for 32-bit.
    const bool rendered = options.doublePrecision ? renderBlocks<double>(session, input, progress, result, error)
                                                  : renderBlocks<float>(session, input, progress, result, error);

    stopProcessing(*instance->component(), *instance->processor(), start);
    // State is saved after processing stops and only when rendering succeeded; a failed save makes
    // the whole call fail.
    if (rendered && !options.saveState.empty()) {
        return saveStateFile(*instance, options.saveState, error);
    }
    return rendered;
}

} // namespace keltor::host
