// The FFT binding against a direct DFT in the packed, conjugated, unnormalised layout,
// for every transform length the convolvers use (resampler kernels 64..512 taps, cabinet
// kernels of 1024 taps).
#include "dsp/core/RealFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace keltor {
namespace {

// Empty fixture; every test runs once for float and once for double.
template <typename T>
class RealFftTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(RealFftTest, SampleTypes);

// A chirp plus a cosine and an offset of -0.1, so the DC bin and the higher bins all carry energy.
std::vector<double> testSignal(int n)
{
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        x[static_cast<std::size_t>(j)] = std::sin(0.37 * j * j + 1.1) + 0.25 * std::cos(2.9 * j) - 0.1;
    }
    return x;
}

// R[k] = sum a[j] cos(2 pi jk/n), I[k] = +sum a[j] sin(2 pi jk/n), packed.
std::vector<double> directPacked(const std::vector<double>& a)
{
    // Unlike the convolver test's spectrum, the imaginary part here is added (+sin), which is the
    // conjugated layout the binding uses.
    const int n = static_cast<int>(a.size());
    std::vector<double> out(a.size());
    // Cosine and sine tables in long double, indexed by (j*k) mod n, keep the reference more
    // precise than either sample type.
    std::vector<long double> cosine(static_cast<std::size_t>(n));
    std::vector<long double> sine(static_cast<std::size_t>(n));
    for (int m = 0; m < n; ++m) {
        const long double angle = 2.0L * std::numbers::pi_v<long double> * m / n;
        cosine[static_cast<std::size_t>(m)] = std::cos(angle);
        sine[static_cast<std::size_t>(m)] = std::sin(angle);
    }
    for (int k = 0; k <= n / 2; ++k) {
        long double re = 0.0L;
        long double im = 0.0L;
        for (int j = 0; j < n; ++j) {
            const auto m = static_cast<std::size_t>((static_cast<long long>(j) * k) % n);
            re += a[static_cast<std::size_t>(j)] * cosine[m];
            im += a[static_cast<std::size_t>(j)] * sine[m];
        }
        if (k == 0) {
            out[0] = static_cast<double>(re);
        } else if (k == n / 2) {
            out[1] = static_cast<double>(re);
        } else {
            out[static_cast<std::size_t>(2 * k)] = static_cast<double>(re);
            out[static_cast<std::size_t>(2 * k + 1)] = static_cast<double>(im);
        }
    }
    return out;
}

TYPED_TEST(RealFftTest, ForwardAndInverseMatchDirectTransformAtEverySizeUsed)
{
    using T = TypeParam;
    // The tolerance is relative to the largest expected bin magnitude, because errors grow with
    // the transform's scale.
    const double relative = std::is_same_v<T, float> ? 2e-5 : 1e-12;
    // The lengths 128 to 2048 are 2P for the kernel lengths the convolvers use.
    for (const int n : {128, 256, 512, 1024, 2048}) {
        RealFft<T> fft;
        fft.init(n);
        const std::vector<double> x = testSignal(n);
        const std::vector<double> expected = directPacked(x);
        double scale = 0.0;
        for (const double v : expected) {
            scale = std::max(scale, std::abs(v));
        }
        std::vector<T> a(x.begin(), x.end());
        fft.forward(a.data());
        for (int i = 0; i < n; ++i) {
            ASSERT_NEAR(a[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)], relative * scale) << "n " << n << " index " << i;
        }
        // The inverse of the direct spectrum is n/2 times the signal.
        std::vector<T> b(expected.begin(), expected.end());
        fft.inverse(b.data());
        for (int j = 0; j < n; ++j) {
            ASSERT_NEAR(b[static_cast<std::size_t>(j)], 0.5 * n * x[static_cast<std::size_t>(j)], relative * scale) << "n " << n << " sample " << j;
        }
    }
}

TYPED_TEST(RealFftTest, ReinitialisingToASmallerSizeKeepsWorking)
{
    using T = TypeParam;
    RealFft<T> fft;
    // Reserving and initialising for 1024 and then shrinking to 8 checks that the smaller size
    // uses only its own part of the tables.
    fft.reserve(1024);
    fft.init(1024);
    fft.init(8);
    std::vector<T> a{1, 0, 0, 0, 0, 0, 0, 0};
    fft.forward(a.data());
    // A unit impulse has R[k] = 1 and I[k] = 0 everywhere.
    const std::vector<T> expected{1, 1, 1, 0, 1, 0, 1, 0};
    // Exact equality holds here, because an impulse needs no rounded arithmetic.
    EXPECT_EQ(a, expected);
    EXPECT_EQ(fft.size(), 8);
}

} // namespace
} // namespace keltor
