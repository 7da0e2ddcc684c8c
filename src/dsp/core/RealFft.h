// Real-input FFT in the packed layout the convolver works in: for a transform of length
// n, a[0] = R[0], a[1] = R[n/2], then a[2k] = R[k], a[2k+1] = I[k] for 0 < k < n/2, with
// R[k] = sum a[j] cos(2 pi jk/n) and I[k] = +sum a[j] sin(2 pi jk/n): the complex
// conjugate of the usual DFT. The inverse takes the same layout and returns n/2 times
// the signal (it is not normalised). This is the convention of Ooura's rdft.
//
// Runs on FFTW3 (double and single precision). Plans for every power-of-two length from
// 2 to 65536 are made once per process, off the audio thread, the first time a RealFft
// is constructed; `forward` and `inverse` only execute them (FFTW's new-array execute is
// thread-safe) on this object's own aligned scratch.
#pragma once

#include "dsp/core/AlignedArray.h"

#include <cstdint>

namespace keltor {

template <typename T>
class RealFft {
public:
    static constexpr int32_t kLargestSize = 65536;

    RealFft();

    // Readies transforms of length n (a power of two from 2 to kLargestSize; 0 for none).
    // Allocates only when n exceeds what was reserved.
    void init(int32_t n);
    // Makes room for transforms up to length n, so later `init` calls do not allocate.
    void reserve(int32_t n);

    void forward(T* a) noexcept;
    void inverse(T* a) noexcept;

    // The same transforms without the repacking, for callers that work on the bins
    // directly: `forwardToBins` leaves the n/2 + 1 bins of the usual DFT (e^-j, not
    // conjugated) interleaved re, im in `bins()`; `inverseFromBins` transforms `bins()`
    // back into a, returning n times the signal, and overwrites the bins.
    void forwardToBins(T* a) noexcept;
    void inverseFromBins(T* a) noexcept;
    T* bins() noexcept { return spectrum.data(); }

    int32_t size() const noexcept { return n; }

private:
    int32_t n = 0;
    int32_t log2Size = 0;
    AlignedArray<T> spectrum; // n/2 + 1 complex bins, interleaved
};

} // namespace keltor
