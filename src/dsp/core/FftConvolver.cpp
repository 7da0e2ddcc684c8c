#include "dsp/core/FftConvolver.h"

#include "dsp/core/VectorPath.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

namespace keltor {

namespace {

inline std::size_t at(int32_t i) noexcept { return static_cast<std::size_t>(i); }

// The decimator's kept samples are computed Block at a time (Block halves down to this
// for short chunks); fewer than this go one at a time.
constexpr int32_t kSmallestKeptBlock = 4;

// Kept samples j .. j + Block - 1 of a chunk from its phases (see convolveDownBody), each
// phase `length` samples long: Block sums side by side in vectors of Width bytes, each sum
// started at zero and added up tap by tap in order (a product, then a sum, lane by lane),
// as the one-at-a-time loop adds them, so every output has the same bits. out: the chunk's
// first kept sample.
template <int32_t Block, int32_t Width, typename T>
[[gnu::always_inline]] inline void keptBlock(const T* g, int32_t taps, int32_t stride, const T* phases, int32_t length,
                                             int32_t j, T* out) noexcept
{
    using Lanes [[gnu::vector_size(Width)]] = T;
    constexpr int32_t kLanes = Width / static_cast<int32_t>(sizeof(T));
    constexpr int32_t kVectors = Block / kLanes;
    static_assert(kVectors * kLanes == Block);
    Lanes sums[kVectors] = {};
    const T* row = phases + j;
    int32_t m = 0;
    while (m < taps) {
        // Taps q M .. q M + M - 1 read phases 0 .. M - 1 from position j + q on.
        const T* x = row;
        const int32_t end = std::min(m + stride, taps);
        for (; m < end; ++m) {
            const T gm = g[m];
#pragma GCC unroll 16
            for (int32_t v = 0; v < kVectors; ++v) {
                Lanes inputs;
                std::memcpy(&inputs, x + v * kLanes, sizeof(inputs));
                sums[v] += gm * inputs;
            }
            x += length;
        }
        ++row;
    }
    std::array<T, Block> results;
    std::memcpy(results.data(), sums, sizeof(results));
    for (int32_t k = 0; k < Block; ++k) {
        out[(j + k) * stride] = results[at(k)];
    }
}

// All `kept` (>= kSmallestKeptBlock) kept samples of a chunk in blocks: whole blocks, then
// one last block that ends at the last kept sample and overlaps the one before (computing
// some samples again, with the same bits).
template <int32_t Block, int32_t Width, typename T>
[[gnu::always_inline]] inline void keptBlocks(const T* g, int32_t taps, int32_t stride, const T* phases, int32_t length,
                                              int32_t kept, T* out) noexcept
{
    if constexpr (Block > kSmallestKeptBlock) {
        if (kept < Block) {
            constexpr auto halfBytes = static_cast<int32_t>(sizeof(T)) * Block / 2;
            keptBlocks<Block / 2, std::min(Width, halfBytes)>(g, taps, stride, phases, length, kept, out);
            return;
        }
    }
    int32_t j = 0;
    for (; j + Block <= kept; j += Block) {
        keptBlock<Block, Width>(g, taps, stride, phases, length, j, out);
    }
    if (j < kept) {
        keptBlock<Block, Width>(g, taps, stride, phases, length, kept - Block, out);
    }
}

// Splits M vectors of consecutive samples (a run of M times the lanes, the phase of a
// sample being its position in the run modulo M) into the M phases: out[r] holds the
// samples of phase r, in order. The even and odd positions are taken apart, then each half
// again, log2 M times; only moves, no arithmetic.
template <int32_t M, typename Lanes>
[[gnu::always_inline]] inline void splitVectors(const Lanes (&in)[M], Lanes (&out)[M]) noexcept
{
    if constexpr (M == 1) {
        out[0] = in[0];
    } else {
        constexpr int32_t kLanes = static_cast<int32_t>(sizeof(Lanes) / sizeof(in[0][0]));
        Lanes evens[M / 2];
        Lanes odds[M / 2];
        for (int32_t i = 0; i < M / 2; ++i) {
            [&]<std::size_t... L>(std::index_sequence<L...>) {
                evens[i] = __builtin_shufflevector(in[2 * i], in[2 * i + 1], (2 * L)...);
                odds[i] = __builtin_shufflevector(in[2 * i], in[2 * i + 1], (2 * L + 1)...);
            }(std::make_index_sequence<kLanes>{});
        }
        Lanes evenPhases[M / 2];
        Lanes oddPhases[M / 2];
        splitVectors<M / 2>(evens, evenPhases);
        splitVectors<M / 2>(odds, oddPhases);
        for (int32_t r = 0; r < M / 2; ++r) {
            out[2 * r] = evenPhases[r];
            out[2 * r + 1] = oddPhases[r];
        }
    }
}

// Splits `span` samples into their M phases, phase r at to[r length ...]:
// to[r length + s] = from[r + s M]. length = ceil(span / M); the last position of the
// phases that are one sample shorter is left as it was (never read). Stride: M known when
// compiled, a power of two, for the vector split (0: the argument stride, one at a time).
template <int32_t Stride, int32_t Width, typename T>
[[gnu::always_inline]] inline void splitPhases(const T* __restrict from, int32_t stride, int32_t span, int32_t length,
                                               T* __restrict to) noexcept
{
    int32_t s = 0;
    if constexpr (Stride != 0) {
        using Lanes [[gnu::vector_size(Width)]] = T;
        constexpr int32_t kLanes = Width / static_cast<int32_t>(sizeof(T));
        const auto splitRows = [&](int32_t first) KELTOR_PATH_BODY {
            Lanes in[Stride];
            for (int32_t v = 0; v < Stride; ++v) {
                std::memcpy(&in[v], from + first * Stride + v * kLanes, sizeof(in[v]));
            }
            Lanes out[Stride];
            splitVectors<Stride>(in, out);
            for (int32_t r = 0; r < Stride; ++r) {
                std::memcpy(to + r * length + first, &out[r], sizeof(out[r]));
            }
        };
        // Whole rows of M samples kLanes at a time, the last group overlapping the one
        // before (the same samples moved again); then the incomplete last row, if any.
        const int32_t rows = span / Stride;
        if (rows >= kLanes) {
            for (; s + kLanes <= rows; s += kLanes) {
                splitRows(s);
            }
            if (s < rows) {
                splitRows(rows - kLanes);
                s = rows;
            }
        }
    }
    for (int32_t r = 0; r < stride; ++r) {
        for (int32_t k = s; r + k * stride < span; ++k) {
            to[r * length + k] = from[r + k * stride];
        }
    }
}

} // namespace

template <typename T>
void FftConvolver<T>::reserve(uint64_t maxTaps)
{
    const uint64_t n = 2 * maxTaps;
    work.reserve(n);
    if (!up) {
        phases.reserve(2 * n);
    }
    spectrum.reserve(n);
    spectrumTurned.reserve(n);
    kernel.reserve(maxTaps);
    kernelReversed.reserve(maxTaps);
    fft.reserve(static_cast<int32_t>(n));
}

template <typename T>
void FftConvolver<T>::setTransformSize(int32_t n)
{
    fftSize = n;
    halfSize = n / 2;
    spectrum.resize(static_cast<uint64_t>(n));
    spectrumTurned.resize(static_cast<uint64_t>(n));
    work.resize(static_cast<uint64_t>(n));
    if (!up) {
        phases.resize(2 * static_cast<uint64_t>(n));
    }
    fft.init(n);
}

template <typename T>
void FftConvolver<T>::setKernel(uint64_t p, const T* spectrumTable, const T* tapTable, uint64_t requestedFftSize, T gain)
{
    partition = p;
    const auto n = static_cast<int32_t>(requestedFftSize != 0 ? requestedFftSize : 2 * p);
    if (n != fftSize) {
        setTransformSize(n);
    }
    const auto size = static_cast<int32_t>(p);
    chunkLimit = n - size;
    const T scale = gain / static_cast<T>(n / 2);
    for (int32_t i = 0; i < n; ++i) {
        spectrum[at(i)] = spectrumTable[i] * scale;
    }
    for (int32_t k = 0; k < n / 2; ++k) {
        spectrumTurned[at(2 * k)] = -spectrum[at(2 * k + 1)];
        spectrumTurned[at(2 * k + 1)] = spectrum[at(2 * k)];
    }
    taps = size;
    kernel.resize(p);
    kernelReversed.resize(p);
    for (int32_t i = 0; i < size; ++i) {
        kernel[at(i)] = tapTable[i] * gain;
    }
    for (int32_t i = 0; i < size; ++i) {
        kernelReversed[at(i)] = kernel[at(size - 1 - i)];
    }
    tailLength = size - 1;
    if (tail.hasStorage()) {
        tail.resize(static_cast<uint64_t>(tailLength));
    } else {
        tail.setCount(static_cast<uint64_t>(tailLength));
    }
    clearState();
}

template <typename T>
void FftConvolver<T>::copyFrom(const FftConvolver& source)
{
    if (source.fftSize == 0) {
        return;
    }
    directForm = source.directForm;
    if (fftSize != source.fftSize) {
        setTransformSize(source.fftSize);
    }
    taps = source.taps;
    tailLength = source.tailLength;
    chunkLimit = source.chunkLimit;
    partition = source.partition;
    if (this != &source) {
        if (tail.hasStorage() || source.tail.hasStorage()) {
            tail.resize(source.tail.size());
            std::fill_n(tail.data(), tail.size(), T(0));
        } else {
            tail.setCount(source.tail.size());
        }
        const auto copyArray = [](AlignedArray<T>& to, const AlignedArray<T>& from) {
            to.resize(from.size());
            std::copy_n(from.data(), from.size(), to.data());
        };
        copyArray(spectrum, source.spectrum);
        copyArray(spectrumTurned, source.spectrumTurned);
        copyArray(kernel, source.kernel);
        copyArray(kernelReversed, source.kernelReversed);
    }
    clearState();
}

template <typename T>
void FftConvolver<T>::scaleKernel(T gain) noexcept
{
    for (uint64_t i = 0; i < spectrum.size(); ++i) {
        spectrum[i] *= gain;
        spectrumTurned[i] *= gain;
    }
    for (uint64_t i = 0; i < kernel.size(); ++i) {
        kernel[i] *= gain;
        kernelReversed[i] *= gain;
    }
}

template <typename T>
void FftConvolver<T>::prepare(uint64_t blockSamples, uint64_t limit)
{
    directForm = blockSamples <= limit;
    // Room for the tail of the largest kernel reserved, also before any kernel is loaded,
    // so that a kernel loaded later (on the audio thread) finds its tail storage.
    const uint64_t keep = tail.size();
    const uint64_t room = std::max(keep, kernel.reserved() > 0 ? kernel.reserved() - 1 : keep);
    if (!tail.hasStorage() && room != 0) {
        tail.allocate(room);
        tail.setCount(keep);
    }
    clearState();
}

template <typename T>
void FftConvolver<T>::process(T* buffer, int32_t count, int32_t stride) noexcept
{
    const int32_t step = std::max(stride, 1);
    int32_t pos = 0;
    int32_t remaining = count;
    while (remaining > 0) {
        const int32_t len = std::min(remaining, chunkLimit);
        const int32_t offset = (step - (phase + pos) % step) % step;
        if (!directForm) {
            convolveFft(buffer + pos, len);
        } else if (up) {
            convolveUp(buffer + pos, len, step, offset);
        } else {
            convolveDown(buffer + pos, len, step, offset);
        }
        // Every chunk leaves all P - 1 tail samples computed from fresh data.
        validTail = tailLength;
        pos += len;
        remaining -= len;
    }
}

template <typename T>
[[gnu::always_inline]] inline void FftConvolver<T>::convolveFftBody(T* buffer, int32_t n) noexcept
{
    T* w = work.data();
    std::copy_n(buffer, n, w);
    std::fill(w + n, w + fftSize, T(0));
    // The product is taken on the transform's own bins, with the steps of the packed
    // layout done on the way: the forward pack negates the imaginary parts (the
    // conjugate), the inverse unpack halves both parts and negates the imaginary part
    // again. Negation is exact, so every bin gets the bits the packed path gives it.
    fft.forwardToBins(w);
    T* s = fft.bins();
    const T* a = spectrum.data();
    const T* b = spectrumTurned.data();
    const T half = T(0.5);
    const T dc = s[0];
    const T nyquist = s[fftSize];
    for (int32_t k = 1; k < halfSize; ++k) {
        const T xr = s[2 * k];
        const T xi = -s[2 * k + 1];
        const T re = xr * a[2 * k] + xi * a[2 * k + 1];
        const T im = xr * b[2 * k] + xi * b[2 * k + 1];
        s[2 * k] = half * re;
        s[2 * k + 1] = -half * im;
    }
    s[0] = half * (dc * a[0]);
    s[1] = T(0);
    s[fftSize] = half * (nyquist * a[1]);
    s[fftSize + 1] = T(0);
    fft.inverseFromBins(w);
    T* t = tail.data();
    for (int32_t i = 0; i < validTail; ++i) {
        w[i] += t[i];
    }
    std::copy_n(w, n, buffer);
    std::copy_n(w + n, tailLength, t);
}

template <typename T>
void FftConvolver<T>::convolveFft(T* buffer, int32_t n) noexcept
{
    onWidestPath([&](auto) KELTOR_PATH_BODY { convolveFftBody(buffer, n); });
}

template <typename T>
[[gnu::always_inline]] inline void FftConvolver<T>::convolveUpBody(T* buffer, int32_t n, int32_t stride, int32_t offset) noexcept
{
    T* w = work.data();
    T* t = tail.data();
    const T* h = kernel.data();
    std::copy_n(t, validTail, w);
    std::fill(w + validTail, w + n + taps - 1, T(0));
    // Four inputs per pass over the kernel. Every output still receives its products one
    // after the other in input order, as the one-input loop below adds them, so the bits
    // are the same; where the four kernels overlap they share one load and store of the
    // output. The edges, where only some inputs reach, add exactly the products that exist.
    const int32_t d = stride;
    int32_t i = offset;
    if (taps > 3 * d) {
        for (; i + 3 * d < n; i += 4 * d) {
            const T x0 = buffer[i];
            const T x1 = buffer[i + d];
            const T x2 = buffer[i + 2 * d];
            const T x3 = buffer[i + 3 * d];
            T* out = w + i;
            for (int32_t k = 0; k < 3 * d; ++k) {
                T v = out[k] + h[k] * x0;
                if (k >= d) {
                    v += h[k - d] * x1;
                }
                if (k >= 2 * d) {
                    v += h[k - 2 * d] * x2;
                }
                out[k] = v;
            }
            for (int32_t k = 3 * d; k < taps; ++k) {
                out[k] = (((out[k] + h[k] * x0) + h[k - d] * x1) + h[k - 2 * d] * x2) + h[k - 3 * d] * x3;
            }
            for (int32_t k = taps; k < taps + 3 * d; ++k) {
                T v = out[k];
                if (k - d < taps) {
                    v += h[k - d] * x1;
                }
                if (k - 2 * d < taps) {
                    v += h[k - 2 * d] * x2;
                }
                out[k] = v + h[k - 3 * d] * x3;
            }
        }
    }
    for (; i < n; i += stride) {
        const T x = buffer[i];
        T* out = w + i;
        for (int32_t k = 0; k < taps; ++k) {
            out[k] += h[k] * x;
        }
    }
    std::copy_n(w, n, buffer);
    std::copy_n(w + n, tailLength, t);
}

template <typename T>
void FftConvolver<T>::convolveUp(T* buffer, int32_t n, int32_t stride, int32_t offset) noexcept
{
    onWidestPath([&](auto) KELTOR_PATH_BODY { convolveUpBody(buffer, n, stride, offset); });
}

template <typename T>
template <int32_t Block, int32_t Width>
[[gnu::always_inline]] inline void FftConvolver<T>::convolveDownBody(T* buffer, int32_t n, int32_t stride, int32_t offset) noexcept
{
    // work = [input history (P - 1, zeros where not valid) | this chunk]
    T* w = work.data();
    T* t = tail.data();
    const int32_t history = tailLength;
    std::fill_n(w, history - validTail, T(0));
    std::copy_n(t + (history - validTail), validTail, w + (history - validTail));
    std::copy_n(buffer, n, w + history);
    const T* g = kernelReversed.data();
    const int32_t kept = offset < n ? (n - offset + stride - 1) / stride : 0;
    int32_t i = offset;
    if (kept >= kSmallestKeptBlock) {
        // Polyphase: kept sample j is the sum over m of g[m] w[offset + j M + m]; with
        // m = q M + r that term is g[m] phase_r[j + q], phase_r[s] = w[offset + r + s M].
        // With the phases laid out one after another, a block of consecutive kept samples
        // reads each tap's inputs as one contiguous run. At least four kept samples mean
        // M < n / 3, so the M phases of ceil(span / M) samples fit in twice the work size.
        const int32_t span = history + n - offset;
        const int32_t length = (span + stride - 1) / stride;
        T* p = phases.data();
        const T* from = w + offset;
        switch (stride) {
        case 2: splitPhases<2, Width>(from, stride, span, length, p); break;
        case 4: splitPhases<4, Width>(from, stride, span, length, p); break;
        case 8: splitPhases<8, Width>(from, stride, span, length, p); break;
        case 16: splitPhases<16, Width>(from, stride, span, length, p); break;
        default: splitPhases<0, Width>(from, stride, span, length, p); break;
        }
        keptBlocks<Block, Width>(g, taps, stride, p, length, kept, buffer + offset);
        i = n;
    }
    for (; i < n; i += stride) {
        const T* x = w + i;
        T sum = T(0);
        for (int32_t m = 0; m < taps; ++m) {
            sum += g[m] * x[m];
        }
        buffer[i] = sum;
    }
    std::copy_n(w + n, history, t);
}

template <typename T>
void FftConvolver<T>::convolveDown(T* buffer, int32_t n, int32_t stride, int32_t offset) noexcept
{
    // Each path's copy sums in vectors of its own register width.
    onWidestPath([&](auto width) KELTOR_PATH_BODY {
        convolveDownBody<32, decltype(width)::value>(buffer, n, stride, offset);
    });
}

template class FftConvolver<float>;
template class FftConvolver<double>;

} // namespace keltor
