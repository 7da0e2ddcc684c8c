// The engine's block path: input stage, chain, output stage, the change fade and the
// flush of every stage memory. Every stage takes an input-idle flag and returns an
// output-idle flag (true = silent); a stage that has seen only silent input for its hold
// is cleared once and skipped until signal returns.
#include "dsp/engine/CDSP.h"

#include "dsp/engine/EngineFlags.h"
#include "dsp/core/FxFlags.h"
#include "dsp/engine/RunFlags.h"

#include <algorithm>
#include <cstddef>

namespace keltor {

namespace {

enum InputSource : int32_t {
    LeftSource = 0,
    RightSource = 1,
    AverageSource = 2,
    SumSource = 3,
};

void setChainIdle(uint64_t* runFlags, bool idle) noexcept
{
    *runFlags = idle ? (*runFlags | RunFlags::ChainIdle) : (*runFlags & ~RunFlags::ChainIdle);
}

template <typename T>
void copyIfDistinct(T* destination, const T* source, int32_t count) noexcept
{
    if (destination != source) {
        std::copy(source, source + count, destination);
    }
}

} // namespace

template <typename T>
void CDSP<T>::processInput(T* block, const T* const* input, int32_t count, bool stereoInput) noexcept
{
    if (count < 1) {
        return;
    }
    const int32_t source = stereoInput ? structuralSettings[StructuralSlot::InputSource].appliedIndex() : LeftSource;
    switch (source) {
    case RightSource:
        copyIfDistinct(block, input[1], count);
        break;
    case AverageSource:
        for (int32_t i = 0; i < count; ++i) {
            block[i] = T(0.5) * (input[0][i] + input[1][i]);
        }
        break;
    case SumSource:
        for (int32_t i = 0; i < count; ++i) {
            block[i] = input[0][i] + input[1][i];
        }
        break;
    default:
        copyIfDistinct(block, input[0], count);
        break;
    }
    applyLevel(levelRamp, kInputLevelLane, block, count);
}

template <typename T>
bool CDSP<T>::runHeldStage(int32_t domain, T* block, int32_t count, bool idleIn) noexcept
{
    SilenceHold& record = effect->holds[static_cast<std::size_t>(domain)];
    if (idleIn && record.idle) {
        return true;
    }
    switch (domain) {
    case PreDomain: effect->processPre(block, count); break;
    case MainDomain: effect->processMain(block, count); break;
    default: effect->processPost(block, count); break;
    }
    if (!idleIn) {
        record.idle = false;
        record.counter = 0;
        return false;
    }
    // Silent input: the stage played out its tail on this block.
    record.counter += std::max(count, 0);
    if (record.counter >= record.hold) {
        record.idle = true;
        effect->clearState(domain);
        effect->snapAll(domain);
    }
    return false;
}

template <typename T>
bool CDSP<T>::runHostRateFilters(T* block, int32_t count, bool idleIn) noexcept
{
    SilenceHold& record = effect->holds[3];
    if (idleIn && record.idle) {
        return true;
    }
    if (!idleIn) {
        record.idle = false;
        record.counter = 0;
    }
    FirstOrderSection<T>& lowPass = effect->outputSections[0];
    FirstOrderSection<T>& dcBlocker = effect->outputSections[1];
    for (int32_t i = 0; i < count; ++i) {
        block[i] = dcBlocker.process(lowPass.process(block[i]));
    }
    if (idleIn) {
        record.counter += std::max(count, 0);
        if (record.counter >= record.hold) {
            record.idle = true;
            lowPass.clear();
            dcBlocker.clear();
        }
    }
    return false;
}

template <typename T>
void CDSP<T>::reactToOverload() noexcept
{
    if (changeFade.isFadedOut()) {
        changeFade.beginFadeIn();
        engineFlags |= EngineFlags::CircuitRebuildPending;
    } else if (!changeFade.isFadingOut()) {
        changeFade.request();
        engineFlags |= EngineFlags::CircuitRebuildPending;
    }
}

// Resamplers 2 and 3 keep every M-th main-rate sample and stuff every L-th host-rate
// position. Their grid is counted in host samples from a grid point (gridPosition; L and
// M are powers of two, so a wrapping count serves): through every block the chain runs
// and every silent block the processor skips (skipSilentBlock). After a flush the
// resamplers' memories are empty and the grid is free, so the first block that brings
// signal lays the grid point on its first non-zero sample. The grid thus follows the
// signal, not the blocks: any division of the input into blocks gives the output of one
// long block.
template <typename T>
int32_t CDSP<T>::firstSignalSample(const T* block, int32_t count) noexcept
{
    const T* end = block + std::max(count, 0);
    const T* found = std::find_if(block, end, [](T sample) { return sample != T(0); });
    return found == end ? 0 : static_cast<int32_t>(found - block);
}

template <typename T>
void CDSP<T>::placePostGrid() noexcept
{
    const auto mainFactor = static_cast<uint32_t>(upsampler.isActive() ? upsampler.getFactor() : 1);
    downsampler.setGridPosition(mainFactor * gridPosition);
    outputUpsampler.setGridPosition(gridPosition);
}

template <typename T>
void CDSP<T>::skipSilentBlock(int32_t count) noexcept
{
    // The cabinet's eighth-rate grid moves over the post-rate samples the block spans.
    const int32_t skipped = std::max(count, 0);
    outputUpsampler.setGridPosition(gridPosition);
    cabinet.skipSilence(outputUpsampler.positionsFromPhase(skipped));
    gridPosition += static_cast<uint32_t>(skipped);
    applyPendingChanges();
    // A fade-in (after a change applied at the bottom of a fade, Bypass off included) goes
    // on through the silence, as it would in a block the chain runs.
    changeFade.passSilence(skipped);
}

template <typename T>
void CDSP<T>::processChain(T* block, int32_t count, uint64_t* runFlags) noexcept
{
    bool idle = (*runFlags & RunFlags::InputSilent) == RunFlags::InputSilent;
    idle = noiseGate.process(block, count, idle);
    setChainIdle(runFlags, idle);

    if ((effect->flags & FxFlags::PreActive) != 0) {
        idle = runHeldStage(PreDomain, block, count, idle);
        setChainIdle(runFlags, idle);
    }

    const int32_t signalStart = gridPlaced ? 0 : firstSignalSample(block, count);
    const bool oversampling = upsampler.isActive();
    T* mainBlock = oversampling ? oversampledBuffer.data() : block;
    int32_t mainCount = count;
    idle = upsampler.processBlock(mainBlock, block, count, idle, &mainCount, oversampling, false);
    setChainIdle(runFlags, idle);

    idle = runHeldStage(MainDomain, mainBlock, mainCount, idle);
    setChainIdle(runFlags, idle);

    if (!gridPlaced && !idle) {
        gridPosition = 0U - static_cast<uint32_t>(signalStart);
        gridPlaced = true;
    }
    placePostGrid();
    // Resampler 2 may deliver one sample more or less than count/M when blocks are not
    // multiples of the host-to-post ratio; the post stage and the cabinet take what it gives.
    int32_t postCount = mainCount;
    idle = downsampler.processBlock(block, mainBlock, mainCount, idle, &postCount, oversampling, false);
    setChainIdle(runFlags, idle);

    if ((effect->flags & FxFlags::PostActive) != 0) {
        idle = runHeldStage(PostDomain, block, postCount, idle);
        setChainIdle(runFlags, idle);
    }

    idle = processCabinet(block, postCount, idle);
    setChainIdle(runFlags, idle);

    int32_t hostCount = count;
    idle = outputUpsampler.processBlock(block, block, count, idle, &hostCount, true, true);
    setChainIdle(runFlags, idle);

    if ((effect->flags & FxFlags::HostRateFilter) != 0) {
        idle = runHostRateFilters(block, count, idle);
        setChainIdle(runFlags, idle);
    }

    if ((effect->flags & FxFlags::Overload) != 0) {
        reactToOverload();
    }
    gridPosition += static_cast<uint32_t>(std::max(count, 0));
}

template <typename T>
void CDSP<T>::processOutput(T* const* output, int32_t count, bool stereoOutput, uint64_t* runFlags) noexcept
{
    applyLevel(levelRamp, kOutputLevelLane, output[0], count);
    const bool idle = (*runFlags & RunFlags::ChainIdle) != 0;
    if (!stereoOutput) {
        setChainIdle(runFlags, room.processMono(output[0], count, idle));
    } else {
        // The room hears the dry mono signal; the oversampled buffer holds at least one block.
        T* dry = oversampledBuffer.data();
        if (count > 0) {
            std::copy(output[0], output[0] + count, dry);
        }
        const bool spreadIdle = stereoSpread.process(output[1], output[0], count, idle);
        const bool roomIdle = room.processStereo(output[0], output[1], dry, count, idle);
        setChainIdle(runFlags, spreadIdle && roomIdle);
    }
    // The fade acts on what is heard, the room and the spread included, so that flushing
    // them at its bottom leaves no step.
    fadeChange(output, stereoOutput ? 2 : 1, count);
}

template <typename T>
void CDSP<T>::processBypassed(const T* const* input, T* const* output, int32_t count, bool stereoInput,
                              bool stereoOutput, int32_t delay) noexcept
{
    if (count < 1) {
        return;
    }
    dryDelay.delay(input[0], stereoInput ? input[1] : nullptr, output[0], stereoOutput ? output[1] : nullptr, count,
                   delay);
    fadeChange(output, stereoOutput ? 2 : 1, count);
    flushStages();
}

template <typename T>
void CDSP<T>::keepDryInput(const T* const* input, int32_t count, bool stereoInput) noexcept
{
    if (count > 0) {
        dryDelay.write(input[0], stereoInput ? input[1] : nullptr, count);
    }
}

template <typename T>
int32_t CDSP<T>::samplesToChangePoint() const noexcept
{
    const OneLaneRamp<T>& ramp = changeFade.getRamp();
    if (changeFade.isFadingOut()) {
        return ramp.busy ? std::max(ramp.length - ramp.counter, 1) : 0;
    }
    if ((changeFade.getState() & ChangeFade<T>::Requested) != 0 && ramp.current != T(0)) {
        return std::max(ramp.length, 1);
    }
    return 0;
}

template <typename T>
bool CDSP<T>::hasPendingStructuralChange() const noexcept
{
    return (engineFlags & EngineFlags::StructuralPending) != 0;
}

template <typename T>
void CDSP<T>::fadeChangeMono(T* const* output, int32_t count) noexcept
{
    fadeChange(output, 1, count);
}

template <typename T>
void CDSP<T>::fadeChangeStereo(T* const* output, int32_t count) noexcept
{
    fadeChange(output, 2, count);
}

template <typename T>
void CDSP<T>::fadeChange(T* const* output, int32_t channelCount, int32_t count) noexcept
{
    if (changeFade.isFadedOut()) {
        // The last fade-out ended on the last sample of the previous block.
        applyChanges();
    }
    changeFade.beginRequestedFadeOut();
    if (count < 1 || !changeFade.isMoving()) {
        return;
    }
    int32_t start = 0;
    while (start < count) {
        const int32_t bottom = changeFade.run(output, channelCount, start, count);
        if (bottom >= count) {
            return;
        }
        effect->flags &= ~FxFlags::Overload;
        changeFade.beginFadeIn();
        if (applyChanges()) {
            // Bypass changed: the rest of the block was computed on the old path.
            for (int32_t c = 0; c < channelCount; ++c) {
                std::fill(output[c] + bottom + 1, output[c] + count, T(0));
            }
            return;
        }
        start = bottom + 1;
    }
}

template <typename T>
void CDSP<T>::flushStages() noexcept
{
    upsampler.reset();
    downsampler.reset();
    outputUpsampler.reset();
    gridPlaced = false;

    for (int32_t d = PreDomain; d <= PostDomain; ++d) {
        effect->snapAll(d);
        SilenceHold& record = effect->holds[static_cast<std::size_t>(d)];
        if (!record.idle) {
            record.idle = true;
            record.counter = 0;
            effect->clearState(d);
        }
    }
    SilenceHold& outputRecord = effect->holds[3];
    if (!outputRecord.idle) {
        outputRecord.idle = true;
        outputRecord.counter = 0;
        effect->outputSections[0].clear();
        effect->outputSections[1].clear();
    }

    noiseGate.enterSilence();
    if (!cabinet.isIdle()) {
        cabinet.reset();
    }
    stereoSpread.enterSilence();
    const bool roomRunning = !room.isSilent();
    room.enterSilence();
    if (roomRunning) {
        room.snapLevel();
    }
}

template <typename T>
void CDSP<T>::resetStageStates() noexcept
{
    changeFade.cancel();
    flushStages();
    dryDelay.clear();
}

template void CDSP<float>::processInput(float*, const float* const*, int32_t, bool) noexcept;
template void CDSP<double>::processInput(double*, const double* const*, int32_t, bool) noexcept;
template bool CDSP<float>::runHeldStage(int32_t, float*, int32_t, bool) noexcept;
template bool CDSP<double>::runHeldStage(int32_t, double*, int32_t, bool) noexcept;
template bool CDSP<float>::runHostRateFilters(float*, int32_t, bool) noexcept;
template bool CDSP<double>::runHostRateFilters(double*, int32_t, bool) noexcept;
template void CDSP<float>::reactToOverload() noexcept;
template void CDSP<double>::reactToOverload() noexcept;
template int32_t CDSP<float>::firstSignalSample(const float*, int32_t) noexcept;
template int32_t CDSP<double>::firstSignalSample(const double*, int32_t) noexcept;
template void CDSP<float>::placePostGrid() noexcept;
template void CDSP<double>::placePostGrid() noexcept;
template void CDSP<float>::skipSilentBlock(int32_t) noexcept;
template void CDSP<double>::skipSilentBlock(int32_t) noexcept;
template void CDSP<float>::processChain(float*, int32_t, uint64_t*) noexcept;
template void CDSP<double>::processChain(double*, int32_t, uint64_t*) noexcept;
template void CDSP<float>::processOutput(float* const*, int32_t, bool, uint64_t*) noexcept;
template void CDSP<double>::processOutput(double* const*, int32_t, bool, uint64_t*) noexcept;
template void CDSP<float>::processBypassed(const float* const*, float* const*, int32_t, bool, bool, int32_t) noexcept;
template void CDSP<double>::processBypassed(const double* const*, double* const*, int32_t, bool, bool,
                                            int32_t) noexcept;
template void CDSP<float>::keepDryInput(const float* const*, int32_t, bool) noexcept;
template void CDSP<double>::keepDryInput(const double* const*, int32_t, bool) noexcept;
template int32_t CDSP<float>::samplesToChangePoint() const noexcept;
template int32_t CDSP<double>::samplesToChangePoint() const noexcept;
template bool CDSP<float>::hasPendingStructuralChange() const noexcept;
template bool CDSP<double>::hasPendingStructuralChange() const noexcept;
template void CDSP<float>::fadeChangeMono(float* const*, int32_t) noexcept;
template void CDSP<double>::fadeChangeMono(double* const*, int32_t) noexcept;
template void CDSP<float>::fadeChangeStereo(float* const*, int32_t) noexcept;
template void CDSP<double>::fadeChangeStereo(double* const*, int32_t) noexcept;
template void CDSP<float>::fadeChange(float* const*, int32_t, int32_t) noexcept;
template void CDSP<double>::fadeChange(double* const*, int32_t, int32_t) noexcept;
template void CDSP<float>::flushStages() noexcept;
template void CDSP<double>::flushStages() noexcept;
template void CDSP<float>::resetStageStates() noexcept;
template void CDSP<double>::resetStageStates() noexcept;

} // namespace keltor
