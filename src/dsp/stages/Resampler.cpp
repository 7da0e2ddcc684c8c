/*
 * Changes the sample rate of a block by an integer factor. Decimation filters the block in place
 * and keeps every factor-th sample. Interpolation zero-stuffs the block, filters it and, for
 * stages 3 and above, runs a second-order low-pass. configureStage picks the kernel from the stage
 * table and must run before processBlock, and prepare sizes the FIR for the block length. A phase
 * carried across blocks keeps the output grid continuous. An idle flag lets silent input skip
 * filtering once the filter memory has run out.
 */
#include "dsp/stages/Resampler.h"

#include "dsp/core/DirectFirThresholds.h"
#include "dsp/stages/ResamplerFirTables.h"
#include "dsp/stages/ResamplerLatencyTable.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace keltor {

template <typename T>
Resampler<T>::Resampler(bool interpolating) : up(interpolating), fir(interpolating)
{
    fir.reserve(kLargestKernel);
}

template <typename T>
void Resampler<T>::reset() noexcept
{
    if (!idle) {
        idle = true;
        counter = 0;
        if ((flags & PostFilter) != 0) {
            postFilter.clear();
        }
    }
    fir.clearState();
}

template <typename T>
void Resampler<T>::selectFirTable(int32_t stage, bool minimumPhase)
{
    const ResamplerKernelPair<T> tables = resamplerFirTables<T>(stage);
    // Zero-stuffing leaves one nonzero sample per factor, so the interpolating kernel is scaled by
    // factor to keep the level; decimation uses gain 1.
    const T gain = up ? static_cast<T>(factor) : T(1);
    fir.setKernel(static_cast<uint64_t>(tables.taps), minimumPhase ? tables.minimumSpectrum : tables.linearSpectrum,
                  minimumPhase ? tables.minimumTaps : tables.linearTaps, 0, gain);
    // The FIR remembers taps − 1 past samples, so after that many silent samples its output holds
    // no trace of earlier signal; processBlock counts towards this before declaring idle.
    hold = tables.taps - 1;
    counter = 0;
    flags |= Active;
    reset();
}

template <typename T>
void Resampler<T>::configureStage(int32_t stage, bool minimumPhase, float* latency, int32_t rate, int32_t factorArgument)
{
    const ResamplerStage& entry = kResamplerStages[static_cast<std::size_t>(stage)];
    const int32_t f = factorArgument != 0 ? factorArgument : entry.factor;
    // The post filter is kept only for stages 3 and above, and it is removed again below when
    // decimating.
    flags = stage >= 3 ? (flags | PostFilter) : (flags & ~PostFilter);
    *latency = minimumPhase ? entry.latencyMinimum : entry.latencyLinear;
    factor = f;
    // Masking with factor − 1 gives phase modulo factor only for a power-of-two factor; factor 4
    // gives mask 3.
    phaseMask = f - 1;
    if (!up) {
        flags &= ~PostFilter;
    }
    // factor must already be set here, because selectFirTable reads it for the kernel gain.
    selectFirTable(stage, minimumPhase);
    if ((flags & PostFilter) != 0) {
        designPostFilter(rate);
    }
}

template <typename T>
void Resampler<T>::designPostFilter(int32_t rate) noexcept
{
    // Bilinear transform of the second-order Butterworth low-pass wp^2/(s^2 + sqrt2 wp s
    // + wp^2) at 42336 Hz, prewarped to match the analogue response at 20 kHz.
    constexpr T pi = T(3.14159265358979323846);
    const T fs = static_cast<T>(rate);
    const T limit = T(0.96) * pi;
    // Both angles are capped at 0.96π to keep them below Nyquist. At 44100 Hz, wp = 2π·42336/44100
    // ≈ 6.03 rad is capped to about 3.02. At 96000 Hz, wc ≈ 1.31 rad passes unchanged.
    const T wc = std::min(T(2) * pi * T(20000) / fs, limit);
    const T wp = std::min(T(2) * pi * T(42336) / fs, limit);
    const T c = std::cos(wc);
    const T s = std::sin(wc);
    const T root2 = std::sqrt(T(2));
    const T lowTerm = wp * wp * (T(1) - c);
    const T highTerm = wc * wc * (T(1) + c);
    const T d = lowTerm + highTerm + root2 * wp * wc * s;
    postFilter.b0 = lowTerm / d;
    postFilter.b1 = T(2) * postFilter.b0;
    postFilter.b2 = postFilter.b0;
    postFilter.a1 = T(2) * (lowTerm - highTerm) / d;
    postFilter.a2 = (lowTerm + highTerm - root2 * wp * wc * s) / d;
}

template <typename T>
void Resampler<T>::takeOverFrom(const Resampler& source)
{
    factor = source.factor;
    phaseMask = source.phaseMask;
    flags = source.flags;
    postFilter = source.postFilter;
    idle = source.idle;
    hold = source.hold;
    counter = source.counter;
    fir.copyFrom(source.fir);
    if (factor != 1) {
        // The copied kernel is divided by factor, so factor 4 quarters every tap.
        fir.scaleKernel(T(1) / static_cast<T>(factor));
    }
}

template <typename T>
void Resampler<T>::deactivate() noexcept
{
    flags &= ~Active;
    factor = 1;
    phaseMask = 0;
}

template <typename T>
void Resampler<T>::prepare(int32_t blockSamples)
{
    preparedSamples = blockSamples;
    fir.prepare(static_cast<uint64_t>(std::max(blockSamples, 0)), resamplerLimit<T>(fir.partition));
}

template <typename T>
void Resampler<T>::release() noexcept
{
    fir.releaseTail();
    preparedSamples = 0;
}

template <typename T>
int32_t Resampler<T>::positionsFromPhase(int32_t count) const noexcept
{
    // first is the number of samples before the next grid position: factor 4 with phase 1 gives 3.
    // The result is ceil((count − first)/factor), so count 10 yields positions 3 and 7, which is
    // two outputs.
    const int32_t first = (factor - (fir.phase & phaseMask)) & phaseMask;
    return count > first ? (count - first + factor - 1) / factor : 0;
}

template <typename T>
void Resampler<T>::setGridPosition(uint32_t position) noexcept
{
    fir.phase = static_cast<int32_t>(position & static_cast<uint32_t>(phaseMask));
}

template <typename T>
bool Resampler<T>::processBlock(T* out, T* in, int32_t count, bool idleIn, int32_t* outCount, bool zeroWhenIdle,
                                bool countIsOutput) noexcept
{
    *outCount = count;
    if ((flags & Active) == 0) {
        // An inactive resampler leaves the block untouched and reports the same count it was
        // given.
        reset();
        return idleIn;
    }
    const int32_t m = factor;
    const int32_t first = (m - (fir.phase & phaseMask)) & phaseMask;
    int32_t nOut = 0;
    int32_t advance = 0; // samples at the FIR's rate this block covers
    if (up) {
        nOut = countIsOutput ? count : m * count;
        advance = nOut;
    } else {
        nOut = positionsFromPhase(count);
        advance = count;
    }
    *outCount = nOut;

    if (idleIn && idle) {
        if (zeroWhenIdle) {
            std::fill_n(out, nOut, T(0));
        }
        // While idle the phase still advances, so the grid stays aligned when signal returns.
        fir.phase = (fir.phase + advance) & phaseMask;
        return true;
    }

    if (!up) {
        // The FIR runs over every input sample in place; the loop below keeps only positions
        // first, first + m, and so on.
        fir.process(in, count, m);
        for (int32_t k = 0; k < nOut; ++k) {
            out[k] = in[first + k * m];
        }
    } else {
        // Zero-stuff from the last group backwards, so that in place no input sample is
        // overwritten before it is read.
        const int32_t stuffed = countIsOutput ? positionsFromPhase(nOut) : count;
        // Input sample q lands at out[first + q·m], and every other output position becomes zero.
        int32_t q = stuffed - 1;
        for (int32_t j = nOut - 1; j >= 0; --j) {
            if (q >= 0 && j == first + q * m) {
                out[j] = in[q];
                --q;
            } else {
                out[j] = T(0);
            }
        }
        fir.process(out, nOut, m);
        if ((flags & PostFilter) != 0) {
            for (int32_t j = 0; j < nOut; ++j) {
                out[j] = postFilter.process(out[j]);
            }
        }
    }
    fir.phase = (fir.phase + advance) & phaseMask;

    if (idleIn) {
        counter += advance;
        // Once hold silent samples have passed, later silent blocks skip the filter entirely.
        if (counter >= hold) {
            idle = true;
            if ((flags & PostFilter) != 0) {
                postFilter.clear();
            }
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
