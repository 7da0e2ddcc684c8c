// What a host hands to IAudioProcessor::process for one block: one input and
// one output bus (mono or stereo) of sample type T (float: kSample32, double:
// kSample64), parameter changes and a process context, all sized up front so
// that preparing a block never allocates.
#pragma once

#include "host/ParameterChanges.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <vector>

namespace keltor::host {

template <typename T>
class ProcessBlock {
public:
    ProcessBlock(Steinberg::int32 inputChannels, Steinberg::int32 outputChannels, Steinberg::int32 maxSamples,
                 double sampleRate);
    ProcessBlock(const ProcessBlock&) = delete;
    ProcessBlock& operator=(const ProcessBlock&) = delete;

    static constexpr Steinberg::int32 symbolicSampleSize();

    // Sets the length of the next block; false (and nothing changed) when it
    // is negative or larger than the block was sized for.
    bool setBlockSize(Steinberg::int32 numSamples);
    Steinberg::int32 maxBlockSize() const { return maxSamples; }

    T* input(Steinberg::int32 channel) { return inputPointers[static_cast<size_t>(channel)]; }
    T* output(Steinberg::int32 channel) { return outputPointers[static_cast<size_t>(channel)]; }

    ParameterChanges& inputChanges() { return inputParameterChanges; }
    ParameterChanges& outputChanges() { return outputParameterChanges; }
    Steinberg::Vst::ProcessContext& context() { return processContext; }
    Steinberg::Vst::ProcessData& data() { return processData; }

private:
    static void wire(Steinberg::Vst::AudioBusBuffers& bus, std::vector<std::vector<T>>& channels,
                     std::vector<T*>& pointers, Steinberg::int32 count, Steinberg::int32 maxSamples);

    Steinberg::int32 maxSamples;
    std::vector<std::vector<T>> inputChannels;
    std::vector<std::vector<T>> outputChannels;
    std::vector<T*> inputPointers;
    std::vector<T*> outputPointers;
    Steinberg::Vst::AudioBusBuffers inputBus;
    Steinberg::Vst::AudioBusBuffers outputBus;
    ParameterChanges inputParameterChanges;
    ParameterChanges outputParameterChanges;
    Steinberg::Vst::ProcessContext processContext {};
    Steinberg::Vst::ProcessData processData;
};

template <typename T>
constexpr Steinberg::int32 ProcessBlock<T>::symbolicSampleSize()
{
    static_assert(sizeof(T) == sizeof(Steinberg::Vst::Sample32) || sizeof(T) == sizeof(Steinberg::Vst::Sample64));
    return sizeof(T) == sizeof(Steinberg::Vst::Sample32) ? Steinberg::Vst::kSample32 : Steinberg::Vst::kSample64;
}

} // namespace keltor::host
