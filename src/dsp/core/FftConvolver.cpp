#include "dsp/core/FftConvolver.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <emmintrin.h>

namespace keltor {

namespace {

inline std::size_t at(int32_t i) noexcept { return static_cast<std::size_t>(i); }

// Sums side by side in eight SSE registers (32 floats or 16 doubles):
// sums[k] += h[k - s * stride] * x[s] for s = 0 .. count - 1, in that order. Each lane
// does the scalar multiply and add.
template <typename T>
struct SharedSums;

template <>
struct SharedSums<float> {
    using Vector = __m128;
    static constexpr int32_t kLanes = 4;
    static Vector broadcast(const float* x) noexcept { return _mm_load1_ps(x); }
    static Vector load(const float* p) noexcept { return _mm_loadu_ps(p); }
    static void store(float* p, Vector v) noexcept { _mm_storeu_ps(p, v); }
    static Vector multiply(Vector a, Vector b) noexcept { return _mm_mul_ps(a, b); }
    static Vector add(Vector a, Vector b) noexcept { return _mm_add_ps(a, b); }
};

template <>
struct SharedSums<double> {
    using Vector = __m128d;
    static constexpr int32_t kLanes = 2;
    static Vector broadcast(const double* x) noexcept { return _mm_load1_pd(x); }
    static Vector load(const double* p) noexcept { return _mm_loadu_pd(p); }
    static void store(double* p, Vector v) noexcept { _mm_storeu_pd(p, v); }
    static Vector multiply(Vector a, Vector b) noexcept { return _mm_mul_pd(a, b); }
    static Vector add(Vector a, Vector b) noexcept { return _mm_add_pd(a, b); }
};

constexpr int32_t kSharedVectors = 8;

template <typename T>
constexpr int32_t kSharedWidth = kSharedVectors * SharedSums<T>::kLanes;

template <typename T>
void addShared(T* sums, const T* h, int32_t stride, const T* x, int32_t count) noexcept
{
    using S = SharedSums<T>;
    typename S::Vector acc[kSharedVectors];
    for (int32_t v = 0; v < kSharedVectors; ++v) {
        acc[v] = S::load(sums + v * S::kLanes);
    }
    for (int32_t s = 0; s < count; ++s) {
        const typename S::Vector xs = S::broadcast(x + s);
        const T* hs = h - s * stride;
        for (int32_t v = 0; v < kSharedVectors; ++v) {
            acc[v] = S::add(acc[v], S::multiply(S::load(hs + v * S::kLanes), xs));
        }
    }
    for (int32_t v = 0; v < kSharedVectors; ++v) {
        S::store(sums + v * S::kLanes, acc[v]);
    }
}

} // namespace

template <typename T>
void FftConvolver<T>::reserve(uint64_t maxTaps)
{
    const uint64_t n = 2 * maxTaps;
    work.reserve(n);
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
void FftConvolver<T>::convolveFft(T* buffer, int32_t n) noexcept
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
void FftConvolver<T>::convolveUp(T* buffer, int32_t n, int32_t stride, int32_t offset) noexcept
{
    T* t = tail.data();
    const T* h = kernel.data();
    if (stride != 1) {
        // Zero-stuffed input: each non-zero sample scattered over the kernel.
        T* w = work.data();
        std::copy_n(t, validTail, w);
        std::fill(w + validTail, w + n + taps - 1, T(0));
        for (int32_t i = offset; i < n; i += stride) {
            const T xi = buffer[i];
            T* out = w + i;
            for (int32_t k = 0; k < taps; ++k) {
                out[k] += h[k] * xi;
            }
        }
        std::copy_n(w, n, buffer);
        std::copy_n(w + n, tailLength, t);
        return;
    }
    // Output j is its tail value plus kernel[j - p] * x(p) added up over the input
    // positions p in ascending order: the order in which scattering each input over the
    // kernel adds them. The outputs are computed as such sums, many side by side over the
    // positions they all share, so they keep that order and its rounding.
    const int32_t outputs = n + taps - 1;
    // The non-zero inputs, packed, so that the outputs can be written in place.
    T* x = work.data();
    const int32_t count = offset < n ? (n - 1 - offset) / stride + 1 : 0;
    for (int32_t s = 0; s < count; ++s) {
        x[s] = buffer[offset + s * stride];
    }
    // Inputs s = first(j) .. last(j) reach output j.
    const auto first = [&](int32_t j) {
        const int32_t lowest = j - taps + 1 - offset;
        return lowest <= 0 ? 0 : (lowest + stride - 1) / stride;
    };
    const auto last = [&](int32_t j) { return j < offset ? -1 : std::min(count - 1, (j - offset) / stride); };
    const auto addRange = [&](T sum, int32_t j, int32_t from, int32_t to) {
        for (int32_t s = from; s <= to; ++s) {
            sum += h[j - offset - s * stride] * x[s];
        }
        return sum;
    };
    // Output j < n goes to buffer[j], j >= n to tail[j - n]; tail[j] (the start value of
    // output j) is read before any later output overwrites it.
    const auto start = [&](int32_t j) { return j < validTail ? t[j] : T(0); };
    const auto store = [&](int32_t j, T value) {
        if (j < n) {
            buffer[j] = value;
        } else {
            t[j - n] = value;
        }
    };
    constexpr int32_t kTogether = kSharedWidth<T>;
    int32_t j0 = 0;
    for (; j0 + kTogether <= outputs; j0 += kTogether) {
        std::array<T, kTogether> sums{};
        if (j0 + kTogether <= validTail) {
            std::copy_n(t + j0, kTogether, sums.data());
        } else {
            for (int32_t k = 0; k < kTogether; ++k) {
                sums[at(k)] = start(j0 + k);
            }
        }
        // Positions every lane takes: from the last lane's first to the first lane's last.
        const int32_t shared = first(j0 + kTogether - 1);
        const int32_t sharedEnd = last(j0);
        const bool sameRange = first(j0) == shared && last(j0 + kTogether - 1) == sharedEnd;
        if (shared > sharedEnd) {
            for (int32_t k = 0; k < kTogether; ++k) {
                sums[at(k)] = addRange(sums[at(k)], j0 + k, first(j0 + k), last(j0 + k));
            }
        } else if (sameRange) {
            addShared(sums.data(), h + (j0 - offset - shared * stride), stride, x + shared, sharedEnd - shared + 1);
        } else {
            for (int32_t k = 0; k < kTogether; ++k) {
                sums[at(k)] = addRange(sums[at(k)], j0 + k, first(j0 + k), shared - 1);
            }
            addShared(sums.data(), h + (j0 - offset - shared * stride), stride, x + shared, sharedEnd - shared + 1);
            for (int32_t k = 0; k < kTogether; ++k) {
                sums[at(k)] = addRange(sums[at(k)], j0 + k, sharedEnd + 1, last(j0 + k));
            }
        }
        if (j0 + kTogether <= n) {
            std::copy_n(sums.data(), kTogether, buffer + j0);
        } else if (j0 >= n) {
            std::copy_n(sums.data(), kTogether, t + (j0 - n));
        } else {
            for (int32_t k = 0; k < kTogether; ++k) {
                store(j0 + k, sums[at(k)]);
            }
        }
    }
    for (int32_t j = j0; j < outputs; ++j) {
        store(j, addRange(start(j), j, first(j), last(j)));
    }
}

template <typename T>
void FftConvolver<T>::convolveDown(T* buffer, int32_t n, int32_t stride, int32_t offset) noexcept
{
    // work = [input history (P - 1, zeros where not valid) | this chunk]
    T* w = work.data();
    T* t = tail.data();
    const int32_t history = tailLength;
    std::fill_n(w, history - validTail, T(0));
    std::copy_n(t + (history - validTail), validTail, w + (history - validTail));
    std::copy_n(buffer, n, w + history);
    const T* g = kernelReversed.data();
    // Eight kept samples at a time: eight independent sums, each still added up tap by
    // tap in order, so every output has the bits of the one-at-a-time loop below.
    constexpr int32_t kTogether = 8;
    int32_t i = offset;
    for (; i + (kTogether - 1) * stride < n; i += kTogether * stride) {
        const T* x = w + i;
        std::array<T, kTogether> sums{};
        for (int32_t m = 0; m < taps; ++m) {
            const T gm = g[m];
            for (int32_t k = 0; k < kTogether; ++k) {
                sums[at(k)] += gm * x[k * stride + m];
            }
        }
        for (int32_t k = 0; k < kTogether; ++k) {
            buffer[i + k * stride] = sums[at(k)];
        }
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

template class FftConvolver<float>;
template class FftConvolver<double>;

} // namespace keltor
