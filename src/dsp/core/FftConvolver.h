// FIR filter of P taps with no added latency: every call returns the filter's output for
// exactly the samples it was given and keeps what the kernel still owes to later samples
// in a tail. Two ways of computing the same convolution:
//  - FFT overlap-add: the chunk is zero-padded to N = 2P, transformed, multiplied by the
//    kernel spectrum and transformed back (RealFft's packed, conjugated layout);
//  - direct form: `convolveUp` scatters each non-zero input sample of a zero-stuffed
//    signal (every L-th) times the kernel; `convolveDown` computes only the outputs a
//    decimator keeps (every M-th) as dot products over the input history, split into its
//    M phases so that neighbouring kept outputs are summed side by side in vector lanes.
// `prepare` picks the form from the largest block (DirectFirThresholds).
//
// The positions a stride-L/M form touches follow the owner's `phase` (the block's start
// position modulo the stride, counted since the last reset), so blocks of any length give
// the same output as one long block.
//
// Real-time use: `reserve` (main thread) sizes every array for the largest kernel; after
// that `setKernel`, `copyFrom`, `scaleKernel` and `process` never allocate. `prepare`
// allocates the tail when it has none (activation, main thread), for the largest kernel
// reserved even before any kernel is loaded.
#pragma once

#include "dsp/core/AlignedArray.h"
#include "dsp/core/RealFft.h"

#include <cstdint>

namespace keltor {

template <typename T>
class FftConvolver {
public:
    explicit FftConvolver(bool upward = false) : up(upward) {}

    FftConvolver(const FftConvolver&) = delete;
    FftConvolver& operator=(const FftConvolver&) = delete;

    // Sizes every array for kernels of up to maxTaps taps (N = 2 maxTaps).
    void reserve(uint64_t maxTaps);

    // Loads P taps. spectrumTable: the DFT (e^-j) of the taps zero-padded to N, packed as
    // X[0], X[N/2], Re X[1], Im X[1], ...; tapTable: P taps. fftSize 0 means N = 2P. The
    // kernel is scaled by gain. The tables are read, never kept.
    void setKernel(uint64_t taps, const T* spectrumTable, const T* tapTable, uint64_t fftSize, T gain);
    // Deep copy of another convolver's kernel and form (not its direction); clears the
    // tail state.
    void copyFrom(const FftConvolver& source);
    void scaleKernel(T gain) noexcept;

    // Chooses the form for blocks of blockSamples (direct when blockSamples <= limit),
    // readies the tail (room for the largest reserved kernel) and clears phase and tail
    // state.
    void prepare(uint64_t blockSamples, uint64_t limit);
    // Frees the tail (the engine's buffer release); `prepare` allocates it again.
    void releaseTail() noexcept { tail.release(); }

    // Filters buffer[0 .. count-1] in place in chunks of at most N - P. stride: the
    // zero-stuffing factor L of an interpolator, the decimation factor M of a decimator,
    // or 1; the direct forms use it with `phase`.
    void process(T* buffer, int32_t count, int32_t stride) noexcept;

    // One chunk of n <= N - P samples. offset: the first position of the chunk that is
    // non-zero (up) or kept (down); the others follow every L or M samples.
    void convolveFft(T* buffer, int32_t n) noexcept;
    void convolveUp(T* buffer, int32_t n, int32_t stride, int32_t offset) noexcept;
    void convolveDown(T* buffer, int32_t n, int32_t stride, int32_t offset) noexcept;

    // Zeroes phase and tail state; the tail storage itself is left as it is, and
    // validTail = 0 keeps its stale samples out.
    void clearState() noexcept
    {
        phase = 0;
        validTail = 0;
    }

    bool up;
    bool directForm = false;
    int32_t fftSize = 0;
    int32_t halfSize = 0;
    int32_t taps = 0;
    int32_t tailLength = 1;
    int32_t chunkLimit = 0;
    int32_t phase = 0;     // owner's block position modulo its stride
    int32_t validTail = 0; // leading tail samples the next chunk may use (0 after a reset)
    uint64_t partition = 0;

    // FFT path and convolveUp: the part of past output that falls on future samples;
    // convolveDown: the last P - 1 input samples.
    AlignedArray<T> tail;
    AlignedArray<T> work;
    // convolveDown (decimating convolvers only): the chunk's history and input split into
    // its M phases (twice the size of work).
    AlignedArray<T> phases;
    AlignedArray<T> spectrum;
    AlignedArray<T> spectrumTurned;
    AlignedArray<T> kernel;
    AlignedArray<T> kernelReversed;
    RealFft<T> fft;

private:
    void setTransformSize(int32_t n);
    // The bodies of the three forms, compiled into each vector path's copy.
    void convolveFftBody(T* buffer, int32_t n) noexcept;
    void convolveUpBody(T* buffer, int32_t n, int32_t stride, int32_t offset) noexcept;
    template <int32_t Block, int32_t Width>
    void convolveDownBody(T* buffer, int32_t n, int32_t stride, int32_t offset) noexcept;
};

} // namespace keltor
