#include "dsp/stages/Resampler.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace keltor {

namespace {

// Kernel stages: 0..2 interpolate by 2, 4, 8; 3..6 serve both directions by 16, 8, 4, 2.
constexpr std::array<int32_t, 7> StageFactors = {2, 4, 8, 16, 8, 4, 2};
constexpr int32_t kFirstTwoWayStage = 3;

bool isValidStage(int32_t stage) noexcept
{
    return stage >= 0 && stage < static_cast<int32_t>(StageFactors.size());
}

} // namespace

template <typename T>
Resampler<T>::Resampler(bool interpolating) noexcept : up(interpolating)
{
}

template <typename T>
void Resampler<T>::configureStage(int32_t stage, bool minimumPhase, float* latency, int32_t rate,
                                  int32_t factorOverride) noexcept
{
    if (!isValidStage(stage)) {
        return;
    }
    const int32_t stageFactor = StageFactors[static_cast<std::size_t>(stage)];
    factor = factorOverride != 0 ? factorOverride : stageFactor;
    const bool postFilter = stage >= kFirstTwoWayStage && up;
    flags = postFilter ? (flags | PostFilter) : (flags & ~PostFilter);
    if (latency != nullptr) {
        *latency = 0.0F; // the hold-and-pick placeholder adds no delay
    }
    selectFirTable(stage, minimumPhase);
}

template <typename T>
void Resampler<T>::selectFirTable(int32_t stage, bool minimumPhase) noexcept
{
    if (!isValidStage(stage)) {
        return;
    }
    hold = 0;
    counter = 0;
    flags |= Active;
    reset();
}

template <typename T>
void Resampler<T>::takeOverFrom(const Resampler& source) noexcept
{
    factor = source.factor;
    flags = source.flags;
    idle = source.idle;
    hold = source.hold;
    counter = source.counter;
}

template <typename T>
void Resampler<T>::deactivate() noexcept
{
    flags &= ~Active;
}

template <typename T>
void Resampler<T>::prepare(int32_t blockSamples)
{
    preparedSamples = std::max(blockSamples, 0);
}

template <typename T>
void Resampler<T>::release() noexcept
{
    preparedSamples = 0;
}

template <typename T>
void Resampler<T>::reset() noexcept
{
    if (!idle) {
        idle = true;
        counter = 0;
    }
}

template <typename T>
bool Resampler<T>::processBlock(T* out, const T* in, int32_t count, bool idleIn, int32_t* outCount,
                                bool zeroWhenIdle, bool countIsOutput) noexcept
{
    *outCount = count;
    if (!isActive()) {
        reset();
        return idleIn;
    }
    const int32_t outputCount = up ? (countIsOutput ? count : factor * count) : (count + factor - 1) / factor;
    *outCount = outputCount;
    if (idleIn && idle) {
        if (zeroWhenIdle) {
            std::fill(out, out + std::max(outputCount, 0), T(0));
        }
        return true;
    }
    if (up) {
        // Backwards, so that in place no input sample is overwritten before it is read.
        for (int32_t k = outputCount - 1; k >= 0; --k) {
            out[k] = in[k / factor];
        }
    } else {
        for (int32_t k = 0; k < outputCount; ++k) {
            out[k] = in[k * factor];
        }
    }
    const int32_t counted = up ? outputCount : count;
    if (idleIn) {
        counter += counted;
        if (counter >= hold) {
            idle = true;
        }
    } else {
        idle = false;
        counter = 0;
    }
    return false;
}

template class Resampler<float>;
template class Resampler<double>;

} // namespace keltor
