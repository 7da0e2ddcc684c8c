// One audio block: the hand-over from the main thread, the block's parameter
// changes, then either the bypass copy, a zeroed block (silent input, no tail)
// or the engine's chain with denormals flushed to zero. Audio thread; nothing
// here allocates, locks or throws.
#include "processor/Processor.h"

#include "dsp/engine/RunFlags.h"
#include "dsp/engine/ScanInputSilence.h"
#include "processor/DenormalGuard.h"
#include "processor/LatencyInSamples.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace Steinberg {
namespace Vst {

namespace {

template <typename T>
T** channelBuffers(const AudioBusBuffers& bus) noexcept
{
    if constexpr (std::is_same_v<T, Sample32>) {
        return bus.channelBuffers32;
    } else {
        return bus.channelBuffers64;
    }
}

template <typename T>
bool busFits(const AudioBusBuffers& bus, int32 channels) noexcept
{
    T** buffers = channelBuffers<T>(bus);
    return bus.numChannels == channels && buffers != nullptr
           && std::none_of(buffers, buffers + channels, [](const T* channel) { return channel == nullptr; });
}

template <typename T>
bool isSilent(const T* channel, int32 count) noexcept
{
    return std::all_of(channel, channel + count, [](T sample) { return sample == T {0}; });
}

// The silence flags of an output bus: one bit per channel that is all zeros.
template <typename T>
uint64 silentChannels(T* const* channels, int32 channelCount, int32 count) noexcept
{
    uint64 flags = 0;
    for (int32 channel = 0; channel < channelCount; ++channel) {
        if (isSilent(channels[channel], count)) {
            flags |= uint64 {1} << channel;
        }
    }
    return flags;
}

template <typename T>
void zeroOutputs(AudioBusBuffers& bus, int32 count) noexcept
{
    T** buffers = channelBuffers<T>(bus);
    if (buffers == nullptr) {
        return;
    }
    const int32 channels = std::clamp(bus.numChannels, 0, 64);
    for (int32 channel = 0; channel < channels; ++channel) {
        if (buffers[channel] != nullptr) {
            std::fill_n(buffers[channel], count, T {0});
        }
    }
    bus.silenceFlags = channels == 64 ? ~uint64 {0} : (uint64 {1} << channels) - 1;
}

// A block that cannot be processed: whatever output buffers the host gave are silent.
void silenceOutputs(ProcessData& data) noexcept
{
    if (data.numSamples <= 0 || data.outputs == nullptr) {
        return;
    }
    for (int32 bus = 0; bus < data.numOutputs; ++bus) {
        if (data.symbolicSampleSize == kSample64) {
            zeroOutputs<Sample64>(data.outputs[bus], data.numSamples);
        } else if (data.symbolicSampleSize == kSample32) {
            zeroOutputs<Sample32>(data.outputs[bus], data.numSamples);
        }
    }
}

// The applied Input Source as the index the silence scan and input stage use.
int32 sourceIndex(double source) noexcept
{
    return source >= 0.0 && source <= 3.0 ? static_cast<int32>(source) : 0;
}

// Samples from `from` on before the first non-zero one in the channels the input stage
// reads (those the host does not mark silent); count - from when there is none.
template <typename T>
int32 leadingSilence(const AudioBusBuffers& input, int32 count, bool stereoInput, int32 source, int32 from = 0) noexcept
{
    T* const* channels = channelBuffers<T>(input);
    const bool readsLeft = !stereoInput || source != 1;
    const bool readsRight = stereoInput && source != 0;
    int32 silent = count - from;
    for (int32 channel = 0; channel < 2; ++channel) {
        if ((channel == 0 && !readsLeft) || (channel == 1 && !readsRight) || (input.silenceFlags >> channel & 1) != 0) {
            continue;
        }
        const T* samples = channels[channel] + from;
        const T* first = std::find_if(samples, samples + silent, [](T sample) { return sample != T {0}; });
        silent = static_cast<int32>(first - samples);
    }
    return silent;
}

} // namespace

tresult PLUGIN_API Processor::process(ProcessData& data)
{
    withEngine([&](auto& engine) {
        handOver.take([&](const keltor::HandOverRequest& request) { applyHandOver(engine, request); });
        if (IParameterChanges* changes = data.inputParameterChanges) {
            const int32 queues = changes->getParameterCount();
            for (int32 index = 0; index < queues; ++index) {
                IParamValueQueue* queue = changes->getParameterData(index);
                if (queue == nullptr) {
                    continue;
                }
                // Only the last point of a queue counts, from the start of the block.
                const int32 points = queue->getPointCount();
                int32 offset = 0;
                ParamValue value = 0.0;
                if (points > 0 && queue->getPoint(points - 1, offset, value) == kResultOk) {
                    onParameterChange(engine, queue->getParameterId(), value);
                }
            }
        }
        processBlock(engine, data);
        publish(engine);
    });
    latency.countAudio(data.numSamples);
    return kResultOk;
}

template <typename T>
bool Processor::blockFitsSetUp(const ProcessData& data) const noexcept
{
    if (!active.load(std::memory_order_relaxed) || data.symbolicSampleSize != processSetup.symbolicSampleSize
        || data.numSamples < 0 || data.numSamples > processSetup.maxSamplesPerBlock
        || (statusFlags & keltor::StatusFlagSampleRateSupported) == 0) {
        return false;
    }
    if (data.numInputs < 1 || data.numOutputs < 1 || data.inputs == nullptr || data.outputs == nullptr) {
        return false;
    }
    const int32 inputChannels = (busFlags & keltor::BusFlagStereoInput) != 0 ? 2 : 1;
    const int32 outputChannels = (busFlags & keltor::BusFlagStereoOutput) != 0 ? 2 : 1;
    return busFits<T>(data.inputs[0], inputChannels) && busFits<T>(data.outputs[0], outputChannels);
}

template <typename T>
void Processor::processBlock(keltor::CKeltorDSP<T>& engine, ProcessData& data) noexcept
{
    // A block without samples only carries parameter changes.
    if (data.numSamples == 0) {
        return;
    }
    if (!engine.isSetUp() || !blockFitsSetUp<T>(data)) {
        if (active.load(std::memory_order_relaxed) && engine.isSetUp()) {
            clearAndReportLatency(engine);
        }
        silenceOutputs(data);
        return;
    }

    const int32 count = data.numSamples;
    AudioBusBuffers& output = data.outputs[0];
    T* const* out = channelBuffers<T>(output);
    if ((runFlags & keltor::RunFlags::ChainIdle) != 0 && engine.hasPendingStructuralChange()
        && engine.appliedSetting(keltor::StructuralSlot::Bypass) == 0.0) {
        // The chain is idle and nothing sounds: the change applies before the block, with no
        // fade that would play the block's start at the old settings.
        engine.applyPendingChanges();
    }
    // A change fade splits the block at its bottom sample: the new settings start on the
    // next one, at any block size. After silent input (or a clear, which leaves the chain
    // idle) the stages wake on the first sample of signal, not at the start of the block
    // that brings it.
    bool timerChecked = false;
    int32 start = 0;
    const bool afterSilence = (runFlags & keltor::RunFlags::InputSilent) == keltor::RunFlags::InputSilent
                              || (runFlags & keltor::RunFlags::ChainIdle) != 0;
    if (afterSilence && engine.appliedSetting(keltor::StructuralSlot::Bypass) == 0.0) {
        const int32 silent = leadingSilence<T>(data.inputs[0], count, (busFlags & keltor::BusFlagStereoInput) != 0,
                                               sourceIndex(engine.appliedSetting(keltor::StructuralSlot::InputSource)));
        if (silent > 0 && silent < count) {
            processPart(engine, data, 0, silent, timerChecked);
            start = silent;
        }
    }
    while (start < count) {
        const bool bypassed = engine.appliedSetting(keltor::StructuralSlot::Bypass) != 0.0;
        const int32 toChangePoint = engine.samplesToChangePoint();
        const int32 part = toChangePoint > 0 ? std::min(toChangePoint, count - start) : count - start;
        processPart(engine, data, start, part, timerChecked);
        start += part;
        if (bypassed && engine.appliedSetting(keltor::StructuralSlot::Bypass) == 0.0) {
            // Bypass went off at the bottom of its fade, every stage flushed: as after silence,
            // the stages wake on the first sample of signal, not where Bypass went off.
            const int32 silent = leadingSilence<T>(
                data.inputs[0], count, (busFlags & keltor::BusFlagStereoInput) != 0,
                sourceIndex(engine.appliedSetting(keltor::StructuralSlot::InputSource)), start);
            if (silent > 0 && silent < count - start) {
                processPart(engine, data, start, silent, timerChecked);
                start += silent;
            }
        }
    }
    output.silenceFlags = silentChannels(out, output.numChannels, count);
}

template <typename T>
void Processor::processPart(keltor::CKeltorDSP<T>& engine, ProcessData& data, int32 start, int32 count,
                            bool& timerChecked) noexcept
{
    const AudioBusBuffers& input = data.inputs[0];
    const AudioBusBuffers& output = data.outputs[0];
    const bool stereoInput = (busFlags & keltor::BusFlagStereoInput) != 0;
    const bool stereoOutput = (busFlags & keltor::BusFlagStereoOutput) != 0;
    T* const* inBuffers = channelBuffers<T>(input);
    T* const* outBuffers = channelBuffers<T>(output);
    const std::array<const T*, 2> in {inBuffers[0] + start, inBuffers[stereoInput ? 1 : 0] + start};
    const std::array<T*, 2> out {outBuffers[0] + start, outBuffers[stereoOutput ? 1 : 0] + start};

    runFlags &= keltor::RunFlags::ChainIdle;
    if ((input.silenceFlags & 1) != 0) {
        runFlags |= keltor::RunFlags::Channel0Silent;
    }
    if (!stereoInput || (input.silenceFlags & 2) != 0) {
        runFlags |= keltor::RunFlags::Channel1Silent;
    }
    // On mono input the scan and the input stage read channel 0 whatever the source.
    const int32 source = stereoInput ? sourceIndex(engine.appliedSetting(keltor::StructuralSlot::InputSource)) : 0;
    keltor::scanInputSilence(&runFlags, in.data(), count, source);

    if (engine.appliedSetting(keltor::StructuralSlot::Bypass) != 0.0) {
        engine.processBypassed(in.data(), out.data(), count, stereoInput, stereoOutput,
                               static_cast<int32>(keltor::pathLatency(engine)));
        return;
    }
    engine.keepDryInput(in.data(), count, stereoInput);
    if ((runFlags & (keltor::RunFlags::InputSilent | keltor::RunFlags::ChainIdle))
        == (keltor::RunFlags::InputSilent | keltor::RunFlags::ChainIdle)) {
        // Nothing to hear and no tail: the chain is skipped (its resampling grid moves on)
        // and pending changes are applied while nothing is audible.
        for (int32 channel = 0; channel < output.numChannels; ++channel) {
            std::fill_n(outBuffers[channel] + start, count, T {0});
        }
        engine.skipSilentBlock(count);
        return;
    }
    if (!timerChecked) {
        timerChecked = true;
        if (data.processContext != nullptr && values[keltor::CyclicClearCaches] == 1.0
            && data.processContext->systemTime != 0 && cyclicClearTimer.advance(data.processContext->systemTime)) {
            clearAndReportLatency(engine);
        }
    }
    const keltor::DenormalGuard flushDenormals;
    engine.processInput(out[0], in.data(), count, stereoInput);
    engine.processChain(out[0], count, &runFlags);
    engine.processOutput(out.data(), count, stereoOutput, &runFlags);
}

template void Processor::processBlock<float>(keltor::CKeltorDSP<float>&, ProcessData&) noexcept;
template void Processor::processBlock<double>(keltor::CKeltorDSP<double>&, ProcessData&) noexcept;
template void Processor::processPart<float>(keltor::CKeltorDSP<float>&, ProcessData&, int32, int32, bool&) noexcept;
template void Processor::processPart<double>(keltor::CKeltorDSP<double>&, ProcessData&, int32, int32, bool&) noexcept;

} // namespace Vst
} // namespace Steinberg
