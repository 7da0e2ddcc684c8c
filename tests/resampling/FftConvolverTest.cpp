// FftConvolver in both forms against a direct linear convolution.
#include "dsp/core/DirectFirThresholds.h"
#include "dsp/core/FftConvolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace keltor {
namespace {

// Empty fixture; TYPED_TEST_SUITE runs each test below once with float samples and once with
// double samples.
template <typename T>
class FftConvolverTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(FftConvolverTest, SampleTypes);

// Kernel length used by most tests, so the packed spectra built from it hold 2 * kTaps values.
constexpr int kTaps = 64;

// Builds fixed test taps: a damped sine plus an extra 0.5 at index 3. The result has no symmetry,
// so a reversed or shifted kernel would show in the comparisons.
std::vector<double> makeTaps(int p)
{
    std::vector<double> taps(static_cast<std::size_t>(p));
    for (int i = 0; i < p; ++i) {
        taps[static_cast<std::size_t>(i)] = std::sin(0.7 * i + 0.3) * std::exp(-0.05 * i) + (i == 3 ? 0.5 : 0.0);
    }
    return taps;
}

// DFT (e^-j) of the taps zero-padded to 2P, packed as the built-in spectrum tables are.
std::vector<double> packedSpectrum(const std::vector<double>& taps)
{
    // For P taps the transform length is n = 2P. Bins 0 and n/2 of a real signal have no imaginary
    // part, so their real parts take slots 0 and 1, and bin k (1 <= k < n/2) takes slots 2k and
    // 2k+1. For P = 64 that fills all 128 slots.
    const int n = 2 * static_cast<int>(taps.size());
    std::vector<double> out(static_cast<std::size_t>(n));
    for (int k = 0; k <= n / 2; ++k) {
        double re = 0.0;
        double im = 0.0;
        for (std::size_t j = 0; j < taps.size(); ++j) {
            // Reducing j*k modulo n before scaling keeps the angle in [0, 2*pi), so sin and cos
            // never see large arguments.
            const double angle = 2.0 * M_PI * static_cast<double>((static_cast<long>(j) * k) % n) / n;
            re += taps[j] * std::cos(angle);
            // The imaginary part is subtracted because the spectrum uses the e^-j convention.
            im -= taps[j] * std::sin(angle);
        }
        if (k == 0) {
            out[0] = re;
        } else if (k == n / 2) {
            out[1] = re;
        } else {
            out[static_cast<std::size_t>(2 * k)] = re;
            out[static_cast<std::size_t>(2 * k + 1)] = im;
        }
    }
    return out;
}

// Taps and spectrum are computed in double and then narrowed to T, so the float tests use rounded
// copies of the same kernel.
template <typename T>
struct Kernel {
    std::vector<T> taps;
    std::vector<T> spectrum;
    explicit Kernel(int p)
    {
        const std::vector<double> t = makeTaps(p);
        const std::vector<double> s = packedSpectrum(t);
        taps.assign(t.begin(), t.end());
        spectrum.assign(s.begin(), s.end());
    }
};

// Reference causal convolution, cut to x.size() outputs, with x taken as zero before index 0. For
// example y[0] = h[0]x[0] and y[1] = h[0]x[1] + h[1]x[0].
std::vector<double> convolve(const std::vector<double>& x, const std::vector<double>& h)
{
    std::vector<double> y(x.size(), 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        for (std::size_t k = 0; k < h.size() && k <= i; ++k) {
            y[i] += h[k] * x[i - k];
        }
    }
    return y;
}

// Deterministic uniform noise in [-0.5, 0.5); the same seed always gives the same sequence.
std::vector<double> noise(int n, unsigned seed)
{
    std::vector<double> x(static_cast<std::size_t>(n));
    unsigned state = seed;
    for (auto& v : x) {
        // A linear congruential step; unsigned arithmetic wraps modulo 2^32.
        state = state * 1664525U + 1013904223U;
        // The top 24 bits divided by 2^24 give a value in [0, 1), which is then centred on zero.
        v = static_cast<double>(state >> 8) / 16777216.0 - 0.5;
    }
    return x;
}

// Runs a signal through the convolver in the given chunk lengths (cycled).
template <typename T>
std::vector<double> runChunked(FftConvolver<T>& conv, const std::vector<double>& x, const std::vector<int>& chunks, int stride)
{
    // The signal is converted to T and processed in place, so the output overwrites the input.
    std::vector<T> buffer(x.begin(), x.end());
    std::size_t pos = 0;
    std::size_t c = 0;
    while (pos < buffer.size()) {
        // The next chunk length cycles through the list and is clipped to the samples left, so the
        // last chunk may be shorter than listed.
        const int len = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(chunks[c % chunks.size()]), buffer.size() - pos));
        conv.process(buffer.data() + pos, len, stride);
        // Keeps conv.phase at the position of the next chunk's first sample within the stride. For
        // example, stride 4, phase 0 and len 7 give phase 3. max(stride, 1) keeps a stride of 0
        // from causing a modulo by zero.
        conv.phase = (conv.phase + len) % std::max(stride, 1);
        pos += static_cast<std::size_t>(len);
        ++c;
    }
    return std::vector<double>(buffer.begin(), buffer.end());
}

template <typename T>
double tolerance()
{
    return std::is_same_v<T, float> ? 2e-5 : 1e-11;
}

// A unit impulse must reproduce gain * taps over the first kTaps outputs and exact silence after
// them, in both forms and at every chunk length.
TYPED_TEST(FftConvolverTest, ImpulseGivesGainTimesTapsForEveryChunkLength)
{
    using T = TypeParam;
    const Kernel<T> kernel(kTaps);
    const T gain = T(2.5);
    for (const bool direct : {false, true}) {
        // The lengths are 1, 7, exactly kTaps, and 3 * kTaps + 5. The last is longer than the
        // 192-sample signal, so it is clipped to a single chunk.
        for (const int chunk : {1, 7, kTaps, 3 * kTaps + 5}) {
            FftConvolver<T> conv(true);
            conv.setKernel(kTaps, kernel.spectrum.data(), kernel.taps.data(), 0, gain);
            // The tests pass a second argument at or above the first to get the direct form and 0
            // to get the FFT form; the assert confirms which form was chosen.
            conv.prepare(direct ? 0 : 1, direct ? 1000 : 0);
            ASSERT_EQ(conv.directForm, direct);
            std::vector<double> x(3 * kTaps, 0.0);
            x[0] = 1.0;
            const std::vector<double> y = runChunked(conv, x, {chunk}, 1);
            for (int i = 0; i < kTaps; ++i) {
                ASSERT_NEAR(y[static_cast<std::size_t>(i)], gain * kernel.taps[static_cast<std::size_t>(i)], tolerance<T>()) << "chunk " << chunk << " tap " << i;
            }
            // The impulse response is kTaps long, so every later output must be zero.
            for (std::size_t i = kTaps; i < y.size(); ++i) {
                ASSERT_NEAR(y[i], 0.0, tolerance<T>());
            }
        }
    }
}

TYPED_TEST(FftConvolverTest, VaryingChunksEqualOneLongConvolutionInBothForms)
{
    using T = TypeParam;
    const Kernel<T> kernel(kTaps);
    const std::vector<double> x = noise(2000, 7);
    const std::vector<double> reference = convolve(x, std::vector<double>(kernel.taps.begin(), kernel.taps.end()));
    for (const bool direct : {false, true}) {
        FftConvolver<T> conv(true);
        conv.setKernel(kTaps, kernel.spectrum.data(), kernel.taps.data(), 0, T(1));
        conv.prepare(16, direct ? 16 : 0);
        // These lengths fall below, at and above kTaps, so chunk boundaries land at many different
        // offsets within the kernel.
        const std::vector<double> y = runChunked(conv, x, {1, 7, 64, 13, 200, 2, 63, 5}, 1);
        for (std::size_t i = 0; i < y.size(); ++i) {
            // The tolerance is widened tenfold because rounding builds up over 64 products per
            // output.
            ASSERT_NEAR(y[i], reference[i], 10 * tolerance<T>()) << (direct ? "direct" : "fft") << " sample " << i;
        }
    }
}

// The upsampling form gets zero-stuffed input and must match the full convolution at every sample.
// The decimating form is checked only at multiples of the stride; the samples in between are not
// compared.
TYPED_TEST(FftConvolverTest, ZeroStuffedAndDecimatingFormsAgreeWithTheFftAtTheirPositions)
{
    using T = TypeParam;
    const Kernel<T> kernel(kTaps);
    const int stride = 4;
    std::vector<double> stuffed = noise(1200, 3);
    for (std::size_t i = 0; i < stuffed.size(); ++i) {
        // Keeps only every stride-th sample, as zero-stuffing upsampling would.
        if (i % stride != 0) {
            stuffed[i] = 0.0;
        }
    }
    const std::vector<double> reference = convolve(stuffed, std::vector<double>(kernel.taps.begin(), kernel.taps.end()));
    // None of these lengths is a multiple of the stride except 64, so chunks start at every phase.
    const std::vector<int> oddChunks{5, 7, 1, 30, 64, 3};

    FftConvolver<T> up(true);
    up.setKernel(kTaps, kernel.spectrum.data(), kernel.taps.data(), 0, T(1));
    up.prepare(1, 100);
    const std::vector<double> yUp = runChunked(up, stuffed, oddChunks, stride);
    for (std::size_t i = 0; i < yUp.size(); ++i) {
        ASSERT_NEAR(yUp[i], reference[i], 10 * tolerance<T>()) << "up, sample " << i;
    }

    const std::vector<double> x = noise(1200, 5);
    const std::vector<double> full = convolve(x, std::vector<double>(kernel.taps.begin(), kernel.taps.end()));
    FftConvolver<T> down(false);
    down.setKernel(kTaps, kernel.spectrum.data(), kernel.taps.data(), 0, T(1));
    down.prepare(1, 100);
    const std::vector<double> yDown = runChunked(down, x, oddChunks, stride);
    // Only kept positions are compared.
    for (std::size_t i = 0; i < yDown.size(); i += stride) {
        ASSERT_NEAR(yDown[i], full[i], 10 * tolerance<T>()) << "down, kept sample " << i;
    }
}

// The direct forms work on several inputs (up) or kept samples (down) per pass in long
// chunks, one at a time in chunks of one sample; each output must add the same products in
// the same order either way, so the two runs agree bit for bit. Signed zeros and a kernel
// with zero taps are included, where a reordered or padded sum would show.
TYPED_TEST(FftConvolverTest, DirectFormsGiveTheSameBitsForLongAndSingleSampleChunks)
{
    using T = TypeParam;
    // 13 is a short length that is not a power of two, next to the usual 64.
    for (const int taps : {kTaps, 13}) {
        Kernel<T> kernel(taps);
        // Taps of +0 and -0 are included; their products still carry a sign and can change the
        // sign of a zero sum.
        kernel.taps[2] = T(0);
        kernel.taps[5] = -T(0);
        for (const bool upward : {true, false}) {
            for (const int stride : {1, 2, 4, 8}) {
                std::vector<double> x = noise(1500, 11);
                // Every 37th input becomes a zero, alternating between +0 and -0.
                for (std::size_t i = 0; i < x.size(); i += 37) {
                    x[i] = (i / 37) % 2 == 0 ? 0.0 : -0.0;
                }
                // For the upward form, inputs off the stride are zeroed, as the engine's
                // zero-stuffed input would be.
                if (upward) {
                    for (std::size_t i = 0; i < x.size(); ++i) {
                        if (i % static_cast<std::size_t>(stride) != 0) {
                            x[i] = 0.0;
                        }
                    }
                }
                std::vector<std::vector<double>> outputs;
                // Two runs over the same input: one sample at a time, and long chunks of cycled
                // lengths.
                for (const std::vector<int>& chunks : {std::vector<int>{1}, std::vector<int>{64, 200, 7, 333}}) {
                    FftConvolver<T> conv(upward);
                    conv.setKernel(static_cast<uint64_t>(taps), kernel.spectrum.data(), kernel.taps.data(), 0, T(1));
                    conv.prepare(1, 1000);
                    outputs.push_back(runChunked(conv, x, chunks, stride));
                }
                for (std::size_t i = 0; i < x.size(); ++i) {
                    // Outputs are converted back to T and compared with memcmp, which tells +0
                    // from -0 where == would not.
                    const T a = static_cast<T>(outputs[0][i]);
                    const T b = static_cast<T>(outputs[1][i]);
                    ASSERT_EQ(0, std::memcmp(&a, &b, sizeof(T)))
                        << (upward ? "up" : "down") << " taps " << taps << " stride " << stride << " sample " << i << ": " << a << " vs " << b;
                }
            }
        }
    }
}

// Every kept sample of the decimating form is the tap-by-tap sum started at zero,
// ((0 + h[P-1] x[i-P+1]) + h[P-2] x[i-P+2]) + ... + h[0] x[i], in the sample type: the
// same bits whatever the chunk lengths, the factor (also ones the kept samples are not
// split for in vectors, such as 3 and 5) or the number of kept samples per chunk (blocks
// of 32, 16, 8, 4 and the ones left). The samples in between pass unchanged.
TYPED_TEST(FftConvolverTest, DecimatorGivesTheBitsOfTheTapByTapSum)
{
    using T = TypeParam;
    // The 512-tap case exercises the longest kernel that reserve(512) prepares for.
    for (const int taps : {13, 64, 512}) {
        Kernel<T> kernel(taps);
        kernel.taps[2] = T(0);
        kernel.taps[5] = -T(0);
        std::vector<T> x(2000);
        const std::vector<double> source = noise(2000, 5);
        for (std::size_t i = 0; i < x.size(); ++i) {
            x[i] = static_cast<T>(source[i]);
        }
        for (const int stride : {1, 2, 3, 4, 5, 8, 16}) {
            for (const std::vector<int>& chunks : {std::vector<int>{1}, std::vector<int>{3, 700, 1, 129, 64, 17, 250, 33}}) {
                FftConvolver<T> conv(false);
                conv.reserve(512);
                conv.setKernel(static_cast<uint64_t>(taps), kernel.spectrum.data(), kernel.taps.data(), 0, T(1));
                conv.prepare(1, 1000);
                std::vector<T> y = x;
                std::size_t pos = 0;
                for (std::size_t c = 0; pos < y.size(); ++c) {
                    const int len = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(chunks[c % chunks.size()]), y.size() - pos));
                    conv.process(y.data() + pos, len, stride);
                    // The stride is at least 1 here, so no guard against a modulo by zero is
                    // needed.
                    conv.phase = (conv.phase + len) % stride;
                    pos += static_cast<std::size_t>(len);
                }
                for (std::size_t i = 0; i < y.size(); ++i) {
                    // Samples off the stride are expected to pass through untouched.
                    T expected = x[i];
                    if (i % static_cast<std::size_t>(stride) == 0) {
                        expected = T(0);
                        for (int m = 0; m < taps; ++m) {
                            // m = 0 pairs the oldest input with h[P-1], and inputs before the
                            // start count as zero. For taps 13 and i = 4, only m >= 8 reach x: m =
                            // 8 gives h[4]x[0] and m = 12 gives h[0]x[4].
                            const auto at = static_cast<long>(i) - (taps - 1) + m;
                            const T input = at >= 0 ? x[static_cast<std::size_t>(at)] : T(0);
                            // Adding in T, in this order, rounds after each step exactly as the
                            // documented sum does.
                            expected += kernel.taps[static_cast<std::size_t>(taps - 1 - m)] * input;
                        }
                    }
                    ASSERT_EQ(0, std::memcmp(&expected, &y[i], sizeof(T)))
                        << "taps " << taps << " stride " << stride << " chunks of " << chunks.size() << " lengths, sample " << i << ": "
                        << y[i] << " vs " << expected;
                }
            }
        }
    }
}

// After clearState, a block of silence must come out as exact zeros in both forms and both
// directions, so nothing from the loud block remains.
TYPED_TEST(FftConvolverTest, NoStaleSamplesAfterAReset)
{
    using T = TypeParam;
    const Kernel<T> kernel(kTaps);
    for (const bool direct : {false, true}) {
        for (const bool up : {true, false}) {
            FftConvolver<T> conv(up);
            conv.setKernel(kTaps, kernel.spectrum.data(), kernel.taps.data(), 0, T(1));
            conv.prepare(8, direct ? 8 : 0);
            // Forty ones, fewer than kTaps, so the history is still filling when the state is
            // cleared.
            std::vector<T> loud(40, T(1));
            conv.process(loud.data(), 40, 1);
            conv.clearState();
            std::vector<T> silence(kTaps, T(0));
            conv.process(silence.data(), kTaps, 1);
            for (const T v : silence) {
                ASSERT_EQ(v, T(0)) << (direct ? "direct" : "fft") << (up ? " up" : " down");
            }
        }
    }
}

// setKernel must copy the taps exactly into kernel, and copy them in reverse order into
// kernelReversed.
TYPED_TEST(FftConvolverTest, KernelLoadingCopiesAndScalesExactly)
{
    using T = TypeParam;
    const Kernel<T> kernel(kTaps);
    FftConvolver<T> conv(true);
    conv.setKernel(kTaps, kernel.spectrum.data(), kernel.taps.data(), 0, T(1));
    for (int i = 0; i < kTaps; ++i) {
        ASSERT_EQ(conv.kernel[static_cast<std::size_t>(i)], kernel.taps[static_cast<std::size_t>(i)]);
        ASSERT_EQ(conv.kernelReversed[static_cast<std::size_t>(i)], kernel.taps[static_cast<std::size_t>(kTaps - 1 - i)]);
    }
    // Loading with gain 4 and then scaling the copy by 0.25 must give back the original taps.
    conv.setKernel(kTaps, kernel.spectrum.data(), kernel.taps.data(), 0, T(4));
    FftConvolver<T> copy(false);
    copy.copyFrom(conv);
    copy.scaleKernel(T(0.25));
    // copyFrom keeps the copy's own direction (false) rather than taking the source's.
    EXPECT_EQ(copy.up, false);
    for (int i = 0; i < kTaps; ++i) {
        ASSERT_NEAR(copy.kernel[static_cast<std::size_t>(i)], kernel.taps[static_cast<std::size_t>(i)], tolerance<T>());
    }
    for (int i = 0; i < 2 * kTaps; ++i) {
        // The stored spectrum times kTaps matches the raw DFT. kTaps is n/2 for n = 2 * kTaps, the
        // factor RealFftTest shows the unnormalised inverse adds.
        ASSERT_NEAR(copy.spectrum[static_cast<std::size_t>(i)] * T(kTaps), kernel.spectrum[static_cast<std::size_t>(i)], 10 * tolerance<T>());
    }
}

// With a constant input of 1, every output from index kTaps - 1 onward is the DC gain, which
// equals the tap sum. Sample 299 is checked, and the FFT form is used.
TYPED_TEST(FftConvolverTest, ConstantInputSettlesAtTheTapSum)
{
    using T = TypeParam;
    const Kernel<T> kernel(kTaps);
    double sum = 0.0;
    for (const T v : kernel.taps) {
        sum += v;
    }
    FftConvolver<T> conv(true);
    conv.setKernel(kTaps, kernel.spectrum.data(), kernel.taps.data(), 0, T(1));
    conv.prepare(100, 0);
    std::vector<T> x(300, T(1));
    conv.process(x.data(), 300, 1);
    EXPECT_NEAR(x[299], sum, 10 * tolerance<T>());
}

// Both sample types switch from the direct form at 34 to the FFT form at 35 against
// resamplerLimit<T>(64). A zero length gives a limit of 0, and the other limits are fixed per
// type.
TYPED_TEST(FftConvolverTest, FormChoiceFollowsTheLimit)
{
    using T = TypeParam;
    const Kernel<T> kernel(kTaps);
    FftConvolver<T> conv(true);
    conv.setKernel(kTaps, kernel.spectrum.data(), kernel.taps.data(), 0, T(1));
    conv.prepare(1, 0);
    EXPECT_FALSE(conv.directForm);
    conv.prepare(34, resamplerLimit<T>(64));
    EXPECT_TRUE(conv.directForm);
    conv.prepare(35, resamplerLimit<T>(64));
    EXPECT_FALSE(conv.directForm);
    EXPECT_EQ(resamplerLimit<T>(0), 0U);
    constexpr bool single = std::is_same_v<T, float>;
    EXPECT_EQ(resamplerLimit<T>(512), single ? 76U : 43U);
    EXPECT_EQ(cabinetLimit<T>(8192), single ? 121U : 58U);
    EXPECT_EQ(cabinetLimit<T>(1024), single ? 88U : 49U);
}

} // namespace
} // namespace keltor
