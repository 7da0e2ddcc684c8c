/*
 * Implements RealFft on FFTW with one process-wide table of real-to-complex and complex-to-real
 * plans, indexed by the log2 of the length and shared by every instance, plus per-instance bin
 * scratch. init stores the length and its log2 and sizes the scratch. forward and inverse execute
 * the stored plan on the caller's array and this scratch, then convert between FFTW's half
 * spectrum and the packed, conjugated layout. Constructing any RealFft builds the table, so no
 * transform ever plans.
 */
#include "dsp/core/RealFft.h"

#include <fftw3.h>

#include <array>

namespace keltor {

namespace {

constexpr int32_t kPlanCount = 17; // lengths 2^0 .. 2^16; index 0 unused

template <typename T>
struct FftwApi;

template <>
struct FftwApi<double> {
    using Plan = fftw_plan;
    using Complex = fftw_complex;
    static void* allocate(std::size_t bytes) { return fftw_malloc(bytes); }
    static void free(void* p) { fftw_free(p); }
    static Plan planForward(int n, double* in, Complex* out) { return fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE); }
    static Plan planInverse(int n, Complex* in, double* out) { return fftw_plan_dft_c2r_1d(n, in, out, FFTW_ESTIMATE); }
    static void executeForward(Plan p, double* in, Complex* out) { fftw_execute_dft_r2c(p, in, out); }
    static void executeInverse(Plan p, Complex* in, double* out) { fftw_execute_dft_c2r(p, in, out); }
    static void destroy(Plan p) { fftw_destroy_plan(p); }
    static void cleanup() { fftw_cleanup(); }
};

template <>
struct FftwApi<float> {
    using Plan = fftwf_plan;
    using Complex = fftwf_complex;
    static void* allocate(std::size_t bytes) { return fftwf_malloc(bytes); }
    static void free(void* p) { fftwf_free(p); }
    static Plan planForward(int n, float* in, Complex* out) { return fftwf_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE); }
    static Plan planInverse(int n, Complex* in, float* out) { return fftwf_plan_dft_c2r_1d(n, in, out, FFTW_ESTIMATE); }
    static void executeForward(Plan p, float* in, Complex* out) { fftwf_execute_dft_r2c(p, in, out); }
    static void executeInverse(Plan p, Complex* in, float* out) { fftwf_execute_dft_c2r(p, in, out); }
    static void destroy(Plan p) { fftwf_destroy_plan(p); }
    static void cleanup() { fftwf_cleanup(); }
};

// Every plan of one precision, made once (thread-safe static initialisation) on arrays
// from FFTW's allocator, whose alignment the AlignedArray storage also has.
template <typename T>
class PlanSet {
public:
    using Api = FftwApi<T>;

    static const PlanSet& instance()
    {
        static const PlanSet plans;
        return plans;
    }

    typename Api::Plan forward[kPlanCount]{};
    typename Api::Plan inverse[kPlanCount]{};

    PlanSet(const PlanSet&) = delete;
    PlanSet& operator=(const PlanSet&) = delete;

private:
    PlanSet()
    {
        const int largest = RealFft<T>::kLargestSize;
        // These arrays exist only so the planner has pointers with FFTW's alignment; every later
        // execution passes its own arrays, so both are freed as soon as planning ends.
        T* real = static_cast<T*>(Api::allocate(sizeof(T) * static_cast<std::size_t>(largest)));
        auto* bins = static_cast<typename Api::Complex*>(Api::allocate(sizeof(typename Api::Complex) * static_cast<std::size_t>(largest / 2 + 1)));
        // log2 runs from 1 to 16, planning lengths 2 to 65536 (kLargestSize).
        for (int32_t log2 = 1; log2 < kPlanCount; ++log2) {
            const int size = 1 << log2;
            forward[log2] = Api::planForward(size, real, bins);
            inverse[log2] = Api::planInverse(size, bins, real);
        }
        Api::free(bins);
        Api::free(real);
    }

    ~PlanSet()
    {
        for (int32_t log2 = 1; log2 < kPlanCount; ++log2) {
            Api::destroy(forward[log2]);
            Api::destroy(inverse[log2]);
        }
        // FFTW is linked statically into the module, so its planner state is ours alone:
        // release it, or every unload of the bundle would leak it.
        Api::cleanup();
    }
};

// Smallest exponent whose power of two reaches n, e.g. 1024 gives 10 and 1000 also gives 10.
int32_t log2Of(int32_t n) noexcept
{
    int32_t log2 = 0;
    while ((1 << log2) < n) {
        ++log2;
    }
    return log2;
}

} // namespace

template <typename T>
RealFft<T>::RealFft()
{
    // Called only for its side effect: the first construction builds every plan here, on the
    // constructing thread.
    PlanSet<T>::instance();
}

template <typename T>
void RealFft<T>::reserve(int32_t size)
{
    // n/2 + 1 complex bins take n + 2 scalars, e.g. 8 gives 5 bins, 10 values.
    spectrum.reserve(static_cast<uint64_t>(size) + 2);
}

template <typename T>
void RealFft<T>::init(int32_t size)
{
    n = size;
    // A size of 0 or 1 leaves index 0.
    log2Size = size > 1 ? log2Of(size) : 0;
    spectrum.resize(size > 0 ? static_cast<uint64_t>(size) + 2 : 0);
}

template <typename T>
void RealFft<T>::forwardToBins(T* a) noexcept
{
    using Api = FftwApi<T>;
    // The interleaved re, im pairs of spectrum have the layout of FFTW's complex type, so the
    // buffer is passed as the bin array.
    Api::executeForward(PlanSet<T>::instance().forward[log2Size], a, reinterpret_cast<typename Api::Complex*>(spectrum.data()));
}

template <typename T>
void RealFft<T>::inverseFromBins(T* a) noexcept
{
    using Api = FftwApi<T>;
    Api::executeInverse(PlanSet<T>::instance().inverse[log2Size], reinterpret_cast<typename Api::Complex*>(spectrum.data()), a);
}

template <typename T>
void RealFft<T>::forward(T* a) noexcept
{
    forwardToBins(a);
    const T* s = spectrum.data();
    // The DC bin (s[0]) and the Nyquist bin (s[n], real part of bin n/2) are real, so they share
    // the first pair; their zero imaginary parts are dropped.
    a[0] = s[0];
    a[1] = s[n];
    for (int32_t k = 1; k < n / 2; ++k) {
        a[2 * k] = s[2 * k];
        // Negating the imaginary part gives the conjugate, the +sin convention; for n = 4 the loop
        // runs only k = 1, giving a = {R0, R2, R1, I1}.
        a[2 * k + 1] = -s[2 * k + 1];
    }
}

template <typename T>
void RealFft<T>::inverse(T* a) noexcept
{
    T* s = spectrum.data();
    const T half = T(0.5);
    // The 0.5 scale turns FFTW's n-times result into the n/2 times the packed convention returns.
    s[0] = half * a[0];
    // The imaginary parts of DC and Nyquist are unpacked as zero, since the packed layout does not
    // carry them.
    s[1] = T(0);
    s[n] = half * a[1];
    s[n + 1] = T(0);
    for (int32_t k = 1; k < n / 2; ++k) {
        s[2 * k] = half * a[2 * k];
        // Undoing the conjugation before the inverse runs.
        s[2 * k + 1] = -half * a[2 * k + 1];
    }
    inverseFromBins(a);
}

template class RealFft<float>;
template class RealFft<double>;

} // namespace keltor
