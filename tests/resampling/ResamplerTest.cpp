// Resampler block behaviour: zero-stuffing, decimation positions across blocks, silence
// hold, post-filter design, no allocation, and odd/varying block sizes against one block.
#include "ResamplerChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <new>
#include <numbers>
#include <vector>

namespace {
int allocations = 0;
}

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace keltor {
namespace {

std::vector<double> signal(int n)
{
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        x[static_cast<std::size_t>(i)] = 0.5 * std::sin(0.05 * i) + 0.3 * std::sin(0.9 * i + 1.0);
    }
    return x;
}

TEST(Resampler, StuffsInPlaceWithCountIsOutput)
{
    Resampler<double> r(true);
    float latency = 0.0F;
    r.configureStage(5, false, &latency, 192000, 0); // interpolate by 4
    r.prepare(64);
    // Observe the stuffing through a pass-through check: with the FIR removed by an
    // impulse kernel this is not possible, so compare against explicit stuffing + FIR.
    std::vector<double> in{1.0, 2.0, 3.0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<double> stuffed{1.0, 0, 0, 0, 2.0, 0, 0, 0, 3.0, 0};
    Resampler<double> reference(true);
    reference.configureStage(5, false, &latency, 192000, 0);
    reference.prepare(64);
    int32_t count = 0;
    r.processBlock(in.data(), in.data(), 10, false, &count, true, true);
    EXPECT_EQ(count, 10);
    // The reference stuffs the three samples itself from a separate input.
    std::vector<double> out(12);
    std::vector<double> three{1.0, 2.0, 3.0};
    reference.processBlock(out.data(), three.data(), 3, false, &count, true, false);
    EXPECT_EQ(count, 12);
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(in[static_cast<std::size_t>(i)], out[static_cast<std::size_t>(i)], 1e-15);
    }
}

TEST(Resampler, DecimatorKeepsPositionsAcrossBlocksOfTwelve)
{
    Resampler<double> r(false);
    float latency = 0.0F;
    r.configureStage(4, false, &latency, 384000, 8);
    r.prepare(2);
    // Blocks of 12 with M = 8 keep input positions 0, 8 | 4 | 0, 8 | ...
    const int32_t expected[] = {2, 1, 2, 1};
    for (int b = 0; b < 4; ++b) {
        std::vector<double> block(12, 1.0);
        std::vector<double> out(12, 0.0);
        int32_t count = 0;
        r.processBlock(out.data(), block.data(), 12, false, &count, true, false);
        EXPECT_EQ(count, expected[b]) << "block " << b;
    }
}

TEST(Resampler, SilenceHoldTurnsIdleAfterTheKernelLength)
{
    Resampler<double> r(true);
    float latency = 0.0F;
    r.configureStage(0, true, &latency, 44100, 0); // 64 taps: hold 63 output samples
    r.prepare(32);
    std::vector<double> in(16, 0.5);
    std::vector<double> out(32);
    int32_t count = 0;
    EXPECT_FALSE(r.processBlock(out.data(), in.data(), 16, false, &count, true, false));
    std::fill(in.begin(), in.end(), 0.0);
    EXPECT_FALSE(r.processBlock(out.data(), in.data(), 16, true, &count, true, false)); // 32
    EXPECT_FALSE(r.processBlock(out.data(), in.data(), 16, true, &count, true, false)); // 64 >= 63: idle
    std::fill(out.begin(), out.end(), 9.0);
    EXPECT_TRUE(r.processBlock(out.data(), in.data(), 16, true, &count, true, false));
    for (const double v : out) {
        EXPECT_EQ(v, 0.0);
    }
}

// The post-filter is a second-order Butterworth low-pass wp^2 / (s^2 + sqrt(2)*wp*s + wp^2)
// at 42336 Hz (wp capped at 0.96*pi per sample), carried over by the bilinear transform
// prewarped at 20 kHz: its response at angle w is the prototype's at
// s = j*(wc / tan(wc/2))*tan(w/2), wc the angle of 20 kHz, so it matches the analogue
// filter at 20 kHz and has a double zero at the Nyquist frequency. At 88200 Hz the
// corner (2*pi*42336/88200 = 0.96*pi) sits exactly on the cap.
template <typename T>
void checkPostFilter(double tolerance)
{
    constexpr double pi = std::numbers::pi;
    struct Case {
        int32_t rate;
        double wp; // corner, radians per sample
    };
    const Case cases[] = {
        {88200, 0.96 * pi},
        {96000, 2.0 * pi * 42336.0 / 96000.0},
        {192000, 2.0 * pi * 42336.0 / 192000.0},
        {768000, 2.0 * pi * 42336.0 / 768000.0},
    };
    for (const Case& c : cases) {
        Resampler<T> r(true);
        float latency = 0.0F;
        r.configureStage(6, false, &latency, c.rate, 0);
        EXPECT_EQ(latency, 31.0F);
        const BiquadSection<T>& f = r.lowPass();
        const double wc = 2.0 * pi * 20000.0 / c.rate;
        const double warp = wc / std::tan(wc / 2.0);
        for (const double hz : {0.0, 1000.0, 10000.0, 20000.0, 30000.0, 40000.0, c.rate / 2.0}) {
            const double w = 2.0 * pi * hz / c.rate;
            const std::complex<double> z1 = std::polar(1.0, -w); // z^-1
            const std::complex<double> designed =
                (static_cast<double>(f.b0) + static_cast<double>(f.b1) * z1 + static_cast<double>(f.b2) * z1 * z1) /
                (1.0 + static_cast<double>(f.a1) * z1 + static_cast<double>(f.a2) * z1 * z1);
            const std::complex<double> s(0.0, warp * std::tan(w / 2.0)); // ~1e16 at the Nyquist frequency
            const std::complex<double> analogue = c.wp * c.wp / (s * s + std::sqrt(2.0) * c.wp * s + c.wp * c.wp);
            EXPECT_LT(std::abs(designed - analogue), tolerance) << c.rate << " Hz rate, " << hz << " Hz";
        }
    }
    Resampler<T> decimator(false);
    float latency = 0.0F;
    decimator.configureStage(6, false, &latency, 88200, 0);
    EXPECT_EQ(decimator.lowPass().b0, T(1)); // decimators get no post-filter
}

TEST(Resampler, PostFilterIsThePrewarpedButterworthAndHitsItsLimitAt88200)
{
    checkPostFilter<double>(1e-12);
    checkPostFilter<float>(1e-5);
}

TEST(Resampler, ProcessingAllocatesNothing)
{
    ResamplerChain<float> chain(96000, 3, true, true, 512);
    std::vector<float> x(512, 0.25F);
    const int before = allocations;
    for (const int n : {512, 7, 33, 1, 200}) {
        chain.process(x.data(), n, false);
    }
    EXPECT_EQ(allocations, before);
}

template <typename T>
void checkBlockSizes(int32_t rate, int32_t upSampling, bool minimumPhase, bool cabinetOn)
{
    const int n = 3000;
    const std::vector<double> x = signal(n);
    std::vector<T> whole(x.begin(), x.end());
    std::vector<T> pieces(x.begin(), x.end());
    ResamplerChain<T> one(rate, upSampling, minimumPhase, cabinetOn, n);
    one.process(whole.data(), n, false);
    ResamplerChain<T> many(rate, upSampling, minimumPhase, cabinetOn, n);
    const int32_t sizes[] = {1, 7, 3, 64, 5, 127, 2, 33, 256, 9, 11};
    int32_t pos = 0;
    for (int b = 0; pos < n; ++b) {
        const int32_t len = std::min(sizes[b % 11], n - pos);
        many.process(pieces.data() + pos, len, false);
        pos += len;
    }
    const double tolerance = std::is_same_v<T, float> ? 1e-5 : 1e-11;
    double peak = 0.0;
    for (int i = 0; i < n; ++i) {
        peak = std::max(peak, std::abs(static_cast<double>(whole[static_cast<std::size_t>(i)])));
        ASSERT_NEAR(pieces[static_cast<std::size_t>(i)], whole[static_cast<std::size_t>(i)], tolerance)
            << rate << " Hz, Up Sampling " << upSampling << ", sample " << i;
    }
    EXPECT_GT(peak, 0.3);
}

TEST(Resampler, OddAndVaryingBlockSizesGiveTheOutputOfOneBlock)
{
    for (const int32_t rate : {88200, 96000, 176400, 192000, 352800, 384000, 705600, 768000}) {
        for (const int32_t upSampling : {0, 3}) {
            for (const bool minimumPhase : {true, false}) {
                checkBlockSizes<double>(rate, upSampling, minimumPhase, true);
                checkBlockSizes<float>(rate, upSampling, minimumPhase, true);
            }
        }
    }
}

} // namespace
} // namespace keltor
