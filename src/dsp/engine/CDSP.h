// The signal-processing engine: the mono chain from the input stage through the noise
// gate, the amplifier model's three rate domains with the resamplers between them and the
// cabinet, back to the host rate, then the output level, the change fade, the stereo
// spread and the room. It owns every stage by value and reads the processor's parameter
// and setting values in place through pointers.
//
// Threads: set-up (setSampleRate, allocateBuffers, freeBuffers) runs on the host's main
// thread while not processing. The block operations, parameter application, pending-change
// application, flushing and resets are noexcept and never allocate or lock: they run on the
// audio thread (or on the main thread while the audio thread is not processing).
#pragma once

#include "dsp/amp/C1987X.h"
#include "dsp/core/CFX.h"
#include "dsp/engine/ChangeFade.h"
#include "dsp/engine/DryDelay.h"
#include "dsp/core/LevelRamp.h"
#include "dsp/core/ParameterPointerVector.h"
#include "dsp/core/RateDomain.h"
#include "dsp/engine/StructuralSettings.h"
#include "dsp/stages/CabinetSimulator.h"
#include "dsp/stages/NoiseGateStage.h"
#include "dsp/stages/Resampler.h"
#include "dsp/stages/ResamplerSetup.h"
#include "dsp/stages/RoomAmbience.h"
#include "dsp/stages/StereoSpread.h"

#include <array>
#include <cstdint>
#include <vector>

namespace keltor {

template <typename T>
class CDSP {
public:
    // parameterValues: ids 0..79; settingValues: ids 80..87. Both are read in place.
    CDSP(const double* parameterValues, const double* settingValues, const ParameterPointerVector& pointers);
    virtual ~CDSP();

    CDSP(const CDSP&) = delete;
    CDSP& operator=(const CDSP&) = delete;

    // The cabinet stage at the post rate; this base passes the block and its idle flag.
    virtual bool processCabinet(T* buffer, int32_t count, bool idleIn) noexcept;
    // Loads the cabinet for a Cabinet Sim value; this base switches the cabinet off.
    virtual void selectCabinet(int32_t type) noexcept;

    // Set-up (main thread, not processing).
    void setSampleRate(int32_t hostRate);
    void allocateBuffers(int32_t maxBlock);
    void freeBuffers() noexcept;

    // Parameter application, by the row's update class.
    void applyParameter(int32_t id) noexcept;
    // Applies every pending structural change (and a pending circuit rebuild) at once.
    // Called where nothing is audible: a silent block or a clear. A fade-out that was
    // waiting for these changes is dropped. Returns true when the applied Bypass changed.
    bool applyPendingChanges() noexcept;
    // Cancels the change fade and flushes every stage (Reset, set-up, activation).
    void resetStageStates() noexcept;

    // The block path.
    void processInput(T* block, const T* const* input, int32_t count, bool stereoInput) noexcept;
    void processChain(T* block, int32_t count, uint64_t* runFlags) noexcept;
    void processOutput(T* const* output, int32_t count, bool stereoOutput, uint64_t* runFlags) noexcept;
    // The change fade on a block that did not run the chain (bypassed blocks).
    void fadeChangeMono(T* const* output, int32_t count) noexcept;
    void fadeChangeStereo(T* const* output, int32_t count) noexcept;
    // A bypassed block: the input delayed by `delay` samples (the latency of the processing
    // path, so that bypassing never moves the audio in time), the change fade on it, and
    // every stage flushed. in[1] is read only with a stereo input, out[1] written only with
    // a stereo output.
    void processBypassed(const T* const* input, T* const* output, int32_t count, bool stereoInput,
                         bool stereoOutput, int32_t delay) noexcept;
    // Every block that is not bypassed: the input the bypass delay must remember.
    void keepDryInput(const T* const* input, int32_t count, bool stereoInput) noexcept;
    // Samples up to and including the bottom of a change fade that is running or requested
    // (the caller splits its block there, so that the new settings start on the next
    // sample); 0 when no fade-out is ahead.
    int32_t samplesToChangePoint() const noexcept;
    // True while a structural change waits to be applied.
    bool hasPendingStructuralChange() const noexcept;
    // Clears every stage that is not idle yet (bypassed blocks).
    void flushStages() noexcept;
    // A block not run through the chain because its input is silent and the chain idle:
    // the resamplers' grid moves on by count samples and pending changes are applied.
    void skipSilentBlock(int32_t count) noexcept;

    // What the processor reads.
    bool isSetUp() const noexcept;
    double appliedSetting(StructuralSlot slot) const noexcept { return structuralSettings[slot].applied; }
    int32_t hostRate() const noexcept { return domainRates[PreDomain].requested; }
    float getLatencySeconds() const noexcept { return latencySeconds; }
    // True once per latency change; clears the flag.
    bool takeLatencyChanged() noexcept;

protected:
    void onRateChanged(int32_t domain);
    void propagateDomain(int32_t domain) noexcept;
    void setSmoothedParameter(int32_t id) noexcept;
    void pushImmediate(int32_t id) noexcept;
    void applyParameters() noexcept;
    void requestStructural(StructuralSlot slot, double value) noexcept;
    bool applyChanges() noexcept;
    void setGateType() noexcept;
    void fadeChange(T* const* output, int32_t channelCount, int32_t count) noexcept;
    void setupUpsampler() noexcept;
    void setupDownsampler() noexcept;
    void setupOutputUpsampler() noexcept;
    bool isMinimumPhase() const noexcept;
    ResamplerRates requestedRates() const noexcept;
    void takeRequestedRates(const ResamplerRates& rates) noexcept;
    void snapIdleStages() noexcept;
    bool runHeldStage(int32_t domain, T* block, int32_t count, bool idleIn) noexcept;
    static int32_t firstSignalSample(const T* block, int32_t count) noexcept;
    void placePostGrid() noexcept;
    bool runHostRateFilters(T* block, int32_t count, bool idleIn) noexcept;
    void reactToOverload() noexcept;
    // Lets a derived engine run another effect in the amplifier's slot.
    void useEffect(CFX<T>& replacement) noexcept { effect = &replacement; }

    const double* params;
    const double* settings;
    int32_t oversamplingFactor = 1;
    uint64_t engineFlags = 0;
    std::vector<T> oversampledBuffer;
    std::array<DomainRate, kRateDomainCount> domainRates{};
    Resampler<T> upsampler{true};
    Resampler<T> downsampler{false};
    Resampler<T> outputUpsampler{true};
    ChangeFade<T> changeFade;
    StructuralSettings structuralSettings;
    LevelRamp<T> levelRamp;
    NoiseGateStage<T> noiseGate;
    C1987X<T> amplifier;
    CabinetSimulator<T> cabinet;
    StereoSpread<T> stereoSpread;
    RoomAmbience<T> room;
    DryDelay<T> dryDelay;
    float latencySeconds = 0.0F;
    // Host samples since the grid point of Resamplers 2 and 3, and whether it is placed.
    uint32_t gridPosition = 0;
    bool gridPlaced = false;
    CFX<T>* effect;
};

} // namespace keltor
