/*
 * Builds the engine, sets up its rates and sizes its buffers. setSampleRate stores the host rate;
 * on the first call it also applies every parameter and gives the main and post domains the host
 * rate if they have none. It then fixes the oversampling factor from the applied Up Sampling,
 * rebuilds the three resamplers, and brings each domain's dependent state to its rate through
 * onRateChanged and propagateDomain. allocateBuffers sizes the oversampled buffer for the largest
 * factor the host rate allows and readies the resamplers and the cabinet for one block.
 */
#include "dsp/engine/CDSP.h"

#include "dsp/engine/EngineFlags.h"
#include "dsp/engine/OversamplingFactor.h"
#include "dsp/core/RampLength.h"
#include "params/ParameterIds.h"

#include <cstddef>

namespace keltor {

namespace {

// At 48 kHz the level glide is 96 samples and the change fade 480.
constexpr double kLevelGlideSeconds = 0.002;
constexpr double kChangeFadeSeconds = 0.01;
// fs / (2π · 7.4 Hz): the host-rate DC blocker's backward-Euler constant.
constexpr double kDcBlockerPerHertz = 0.021507424742148017;
constexpr double kRoomLevelAtFullAmbience = 0.5;
// The DC blocker's memory falls by 120 dB in 14 time constants (0.3 s at 7.4 Hz).
constexpr double kHostRateFilterHoldSeconds = 0.3;
// The oversampled buffer holds the largest main-domain block Up Sampling can ask for.
constexpr int32_t kLargestMainRate = 384000;
// Host rates up to this get a buffer factor of kLargestMainRate / rate (8 at 44.1 or 48 kHz, 4 at
// 96 kHz, 1 here); higher rates get 1.
constexpr int32_t kHighestOversampledHostRate = 262144;

} // namespace

// The amplifier keeps pointers to the requested rates, so it reads them at each call rather than
// copies; effect starts on the amplifier itself.
template <typename T>
CDSP<T>::CDSP(const double* parameterValues, const double* settingValues, const ParameterPointerVector& pointers)
    : params(parameterValues),
      settings(settingValues),
      amplifier(pointers, RatePointers{&domainRates[PreDomain].requested, &domainRates[MainDomain].requested,
                                       &domainRates[PostDomain].requested}),
      effect(&amplifier)
{
    room.init(BuiltInRoomConfig<T>, static_cast<T>(kRoomLevelAtFullAmbience));
}

template <typename T>
CDSP<T>::~CDSP() = default;

template <typename T>
bool CDSP<T>::processCabinet(T* buffer, int32_t count, bool idleIn) noexcept
{
    return idleIn;
}

template <typename T>
void CDSP<T>::selectCabinet(int32_t type) noexcept
{
    cabinet.disable();
}

template <typename T>
bool CDSP<T>::isSetUp() const noexcept
{
    return (engineFlags & EngineFlags::SetUp) != 0;
}

template <typename T>
bool CDSP<T>::takeLatencyChanged() noexcept
{
    const bool changed = (engineFlags & EngineFlags::LatencyChanged) != 0;
    // Clearing on read reports each latency change once.
    engineFlags &= ~EngineFlags::LatencyChanged;
    return changed;
}

template <typename T>
void CDSP<T>::setSampleRate(int32_t rate)
{
    DomainRate& pre = domainRates[PreDomain];
    // requested starts at -1, so the first real rate always passes this test; a repeated rate does
    // no work.
    if (pre.requested == rate) {
        return;
    }
    pre.requested = rate;
    // Before the first set-up every parameter from Bypass up is applied, and domains still at -1
    // take the host rate.
    if (!isSetUp()) {
        // This engine takes every value at its first rate.
        for (int32_t id = Bypass; id < kParameterCount; ++id) {
            applyParameter(id);
        }
        for (int32_t d : {MainDomain, PostDomain}) {
            DomainRate& domain = domainRates[static_cast<std::size_t>(d)];
            if (domain.requested == -1) {
                domain.requested = rate;
            }
        }
    }
    engineFlags |= EngineFlags::SetUp;
    onRateChanged(PreDomain);

    StructuralPair& upSampling = structuralSettings[StructuralSlot::UpSampling];
    // A pending Up Sampling value takes effect only here, and the factor is derived from it and
    // the host rate.
    upSampling.applied = upSampling.requested;
    oversamplingFactor = keltor::oversamplingFactor(rate, upSampling.applied);

    latencySeconds = 0.0F;
    setupUpsampler();
    setupDownsampler();
    setupOutputUpsampler();
    // Main and post come after the resampler rebuild; each call returns at once when that domain
    // is already set up for its rate.
    onRateChanged(MainDomain);
    onRateChanged(PostDomain);
}

template <typename T>
void CDSP<T>::onRateChanged(int32_t d)
{
    DomainRate& domain = domainRates[static_cast<std::size_t>(d)];
    // Unchanged rate: no redesign and no reset of the domain.
    if (domain.applied == domain.requested) {
        return;
    }
    const double rate = static_cast<double>(domain.requested);
    const T fs = static_cast<T>(rate);
    if (d == PostDomain) {
        domain.applied = domain.requested;
        selectCabinet(structuralSettings[StructuralSlot::CabinetSim].appliedIndex());
        cabinet.designLowPass(fs);
    } else if (d == PreDomain) {
        // Setting a length lands a glide in flight on its target.
        levelRamp.setLength(makeRampLength(static_cast<T>(kLevelGlideSeconds * rate)));
        noiseGate.setSampleRate(fs);
        stereoSpread.setSampleRate(fs);
        room.setSampleRate(fs);
        changeFade.setLength(static_cast<T>(kChangeFadeSeconds * rate));
    }
    domain.applied = domain.requested;
    propagateDomain(d);
}

template <typename T>
void CDSP<T>::propagateDomain(int32_t d) noexcept
{
    // The domain's glides all land below (resetDomain).
    effect->glidesLandBeforeNextSample = true;
    for (int32_t id = kFirstAmpParameterId; id < kAudioParameterCount; ++id) {
        effect->setParameter(id, d);
        effect->snapParameter(id, d);
    }
    effect->glidesLandBeforeNextSample = false;
    effect->setSampleRate(d);
    effect->setDomainFilters(d);
    if (d == PreDomain) {
        // DC blocker at 7.4 Hz, designed in double.
        const double k = static_cast<double>(domainRates[PreDomain].requested) * kDcBlockerPerHertz;
        FirstOrderSection<T>& dcBlocker = effect->outputSections[1];
        dcBlocker.b0 = static_cast<T>(k / (1.0 + k));
        dcBlocker.b1 = -dcBlocker.b0;
        dcBlocker.a1 = -dcBlocker.b0;
        // The filters play out their tail (the DC blocker's memory) before they turn idle and
        // clear, so that no step ends the tail and no stale memory starts the next note.
        SilenceHold& outputRecord = effect->holds[3];
        // 0.3 s of host samples, e.g. 14400 at 48 kHz; the counter restarts so the new hold counts
        // from zero.
        outputRecord.hold = static_cast<int32_t>(kHostRateFilterHoldSeconds * static_cast<double>(domainRates[PreDomain].requested));
        outputRecord.counter = 0;
    }
    effect->resetDomain(d);
}

template <typename T>
void CDSP<T>::allocateBuffers(int32_t maxBlock)
{
    // A negative block size is treated as zero.
    const int32_t block = maxBlock > 0 ? maxBlock : 0;
    const int32_t rate = hostRate();
    const int32_t largestFactor = rate > 0 && rate <= kHighestOversampledHostRate ? kLargestMainRate / rate : 1;
    // E.g. 512 samples at 48 kHz give 4096.
    const auto samples = static_cast<std::size_t>(block) * static_cast<std::size_t>(largestFactor);
    if (oversampledBuffer.size() != samples) {
        // A fresh vector of the new size is swapped in, so the buffer is reallocated only when the
        // size changes and the old storage is released.
        std::vector<T>(samples).swap(oversampledBuffer);
    }
    for (Resampler<T>* resampler : {&upsampler, &downsampler, &outputUpsampler}) {
        const int32_t factor = resampler->getFactor();
        // An interpolating resampler is sized for its longer output, a decimating one for its
        // shorter: with factor 4 and block 512, 2048 and 128.
        resampler->prepare(resampler->isInterpolating() ? block * factor : block / factor);
    }
    const int32_t outputFactor = outputUpsampler.getFactor();
    const int32_t cabinetBlock =
        outputUpsampler.isActive() && outputFactor > 0 ? (block + outputFactor - 1) / outputFactor : block;
    cabinet.allocateBuffers(static_cast<uint64_t>(cabinetBlock));
}

template <typename T>
void CDSP<T>::freeBuffers() noexcept
{
    // Swapping with an empty vector releases the storage, which clear would keep.
    std::vector<T>().swap(oversampledBuffer);
    upsampler.release();
    downsampler.release();
    outputUpsampler.release();
    cabinet.freeBuffers();
}

template class CDSP<float>;
template class CDSP<double>;

} // namespace keltor
