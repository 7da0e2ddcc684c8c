/*
 * Builds every buffer once in the constructor and points ProcessData at this object's own members,
 * so the object must stay where it was made. After that, only setBlockSize changes anything, and
 * it touches only numSamples.
 */
#include "host/ProcessBlock.h"

#include <algorithm>
#include <type_traits>

namespace keltor::host {

using namespace Steinberg;

template <typename T>
ProcessBlock<T>::ProcessBlock(int32 inputCount, int32 outputCount, int32 maxBlockSamples, double sampleRate)
    : maxSamples(std::max<int32>(maxBlockSamples, 0))
{
    // maxSamples is already clamped here (-5 becomes 0), so a negative size gives channels that
    // hold no samples.
    wire(inputBus, inputChannels, inputPointers, inputCount, maxSamples);
    wire(outputBus, outputChannels, outputPointers, outputCount, maxSamples);

    processContext.sampleRate = sampleRate;

    processData.processMode = Vst::kRealtime;
    processData.symbolicSampleSize = symbolicSampleSize();
    processData.numSamples = maxSamples;
    // There is one bus each way; the constructor's counts set only the channel count of each bus.
    processData.numInputs = 1;
    processData.numOutputs = 1;
    processData.inputs = &inputBus;
    processData.outputs = &outputBus;
    processData.inputParameterChanges = &inputParameterChanges;
    processData.outputParameterChanges = &outputParameterChanges;
    processData.processContext = &processContext;
}

template <typename T>
void ProcessBlock<T>::wire(Vst::AudioBusBuffers& bus, std::vector<std::vector<T>>& channels,
                           std::vector<T*>& pointers, int32 count, int32 samples)
{
    // A negative count gives no channels. The pointers are taken only after assign, so each stored
    // data() address stays valid as long as the channels are not resized.
    const auto channelCount = static_cast<size_t>(std::max<int32>(count, 0));
    channels.assign(channelCount, std::vector<T>(static_cast<size_t>(samples), T(0)));
    for (auto& channel : channels)
        pointers.push_back(channel.data());
    bus.numChannels = static_cast<int32>(channelCount);
    bus.silenceFlags = 0;
    // Only the pointer field that matches T is set, which is the one symbolicSampleSize tells the
    // plug-in to read.
    if constexpr (std::is_same_v<T, Vst::Sample32>)
        bus.channelBuffers32 = pointers.data();
    else
        bus.channelBuffers64 = pointers.data();
}

template <typename T>
bool ProcessBlock<T>::setBlockSize(int32 numSamples)
{
    // With a block sized for 512, a length of 256 is taken, while 600 is refused and numSamples
    // keeps its previous value.
    if (numSamples < 0 || numSamples > maxSamples)
        return false;
    processData.numSamples = numSamples;
    return true;
}

template class ProcessBlock<float>;
template class ProcessBlock<double>;

} // namespace keltor::host
