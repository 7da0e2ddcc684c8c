// The stereo spread: the mid signal is the mono input, the side signal is the input
// delayed and band-limited to 200 Hz – 2 kHz at half amplitude; delay and ring length per
// rate; fade-in and ring-out.
#include "StageTestSupport.h"

#include "dsp/stages/StereoSpread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace keltor::test {
namespace {

// Typed fixture, so each test runs once with float and once with double samples; all runs read mid
// as (left+right)/2 and side as (left−right)/2.
template <typename T>
class StereoSpreadTest : public ::testing::Test {
protected:
    // Every test spread has the stereoizer on and the rate handed over as T, so a rate of 0
    // reaches setSampleRate unchanged.
    static StereoSpread<T> makeSpread(double rate)
    {
        StereoSpread<T> spread;
        spread.setStereoizerOn(true);
        spread.setSampleRate(static_cast<T>(rate));
        return spread;
    }

    struct Stereo {
        std::vector<T> left;
        std::vector<T> right;
    };

    // Left starts as a copy of the mono input and right as zeros, and process is given right
    // first, then left; `silent` is passed on as the quiet-input flag.
    static Stereo run(StereoSpread<T>& spread, const std::vector<T>& mono, bool silent = false)
    {
        Stereo out{mono, std::vector<T>(mono.size())};
        spread.process(out.right.data(), out.left.data(), static_cast<int32_t>(mono.size()), silent);
        return out;
    }
};

TYPED_TEST_SUITE(StereoSpreadTest, SampleTypes);

TYPED_TEST(StereoSpreadTest, DelayAndRingLengthAtEachRate)
{
    struct Case {
        double rate;
        int32_t delay;
        uint64_t maxDelay;
        int32_t ring;
    };
    // Ring is the power of two at or above the largest delay, e.g. 884→1024, 962→1024, 1924→2048,
    // 15388→16384, and the allocation matches it exactly.
    const Case cases[] = {{44100.0, 479, 884, 1024}, {48000.0, 521, 962, 1024}, {96000.0, 1043, 1924, 2048},
                          {192000.0, 2087, 3847, 4096}, {768000.0, 8348, 15388, 16384}};
    for (const Case& c : cases) {
        auto spread = this->makeSpread(c.rate);
        EXPECT_EQ(spread.getDelaySamples(), c.delay) << c.rate;
        EXPECT_EQ(spread.getLine().maxDelaySamples, c.maxDelay) << c.rate;
        EXPECT_EQ(spread.getHoldLength(), c.ring) << c.rate;
        EXPECT_EQ(spread.getLine().allocatedLength, static_cast<uint64_t>(c.ring)) << c.rate;
    }
}

TYPED_TEST(StereoSpreadTest, MidIsTheMonoInputAndSideTheDelayedBandOfIt)
{
    using T = TypeParam;
    const double rate = 48000.0;
    auto spread = this->makeSpread(rate);
    const auto in = noise<T>(8192);
    const auto out = this->run(spread, in);
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Four times the tolerance, since the mid adds two rounded outputs.
        ASSERT_NEAR(0.5 * (static_cast<double>(out.left[i]) + out.right[i]), in[i], 4 * sampleTolerance<T>()) << i;
    }
    // An impulse once the fade-in is over and the noise has left the line: the side answers
    // exactly 521 samples later.
    this->run(spread, std::vector<T>(4096, T(0)));
    // The 4096 zeros run before this exceed the 1024-sample ring, so only the impulse at index 0
    // reaches the line here.
    std::vector<T> impulse(2048, T(0));
    impulse[0] = T(1);
    const auto answer = this->run(spread, impulse);
    for (std::size_t i = 0; i < 521; ++i) {
        ASSERT_NEAR(answer.left[i] - answer.right[i], 0.0, 1e-6) << i;
    }
    EXPECT_GT(std::abs(static_cast<double>(answer.left[521] - answer.right[521])), 1e-3);
}

TYPED_TEST(StereoSpreadTest, SideIsTheBandOfTheInputAtHalfLevel)
{
    using T = TypeParam;
    const double rate = 48000.0;
    const double delay = 521.0;
    // Side = 0.5 · first-order low-pass at 2 kHz · 4th-order Butterworth high-pass at
    // 200 Hz · 521 samples of delay; both bilinear with prewarped corners.
    auto warp = [rate](double hz) { return std::tan(std::numbers::pi * hz / rate); };
    // 632 Hz is about √(200·2000), the band's centre; 50 and 5000 Hz lie outside it.
    for (double hz : {50.0, 200.0, 632.0, 2000.0, 5000.0}) {
        // First-order magnitude 1/√(1+(w/wc)²); the high-pass uses exponent 8, twice its order of
        // 4, with w the prewarped tan(π·f/rate).
        const double lowPass = 1.0 / std::sqrt(1.0 + std::pow(warp(hz) / warp(2000.0), 2.0));
        const double highPass = 1.0 / std::sqrt(1.0 + std::pow(warp(200.0) / warp(hz), 8.0));
        auto spread = this->makeSpread(rate);
        // One second of tone, measured over its second half only, after the transients and
        // fade-in; each test frequency fits whole cycles into 24000 samples (50 Hz → 25, 632 Hz →
        // 316), so the bin sees only that tone.
        const auto in = sine<T>(48000, hz, rate);
        const auto out = this->run(spread, in);
        std::vector<double> side(out.left.size());
        for (std::size_t i = 0; i < side.size(); ++i) {
            side[i] = 0.5 * (static_cast<double>(out.left[i]) - out.right[i]);
        }
        const std::complex<double> ratio = dftBin(side, hz, rate, 24000, 48000) / dftBin(in, hz, rate, 24000, 48000);
        EXPECT_NEAR(decibels(std::abs(ratio)), decibels(0.5 * lowPass * highPass), 0.05) << hz;
        if (hz == 632.0) {
            // At the band's geometric centre the filters' phases nearly cancel: what remains
            // is the delay.
            const double lag = -std::arg(ratio) / (2.0 * std::numbers::pi * hz / rate);
            // Phase only fixes the lag modulo one period, rate/hz ≈ 75.9 samples at 632 Hz; 8
            // samples allow for the filters' leftover phase.
            EXPECT_NEAR(std::remainder(lag - delay, rate / hz), 0.0, 8.0);
        }
    }
}

TYPED_TEST(StereoSpreadTest, SideFadesInAfterAReset)
{
    using T = TypeParam;
    auto spread = this->makeSpread(48000.0);
    // A constant input, so any difference between the channels comes from the side path.
    const std::vector<T> in(1200, T(1));
    const auto out = this->run(spread, in);
    // Equal through index 521, the sample where the impulse test's side first answers, so after a
    // reset the side still contributes nothing there; it departs at 522.
    for (std::size_t i = 0; i <= 521; ++i) {
        ASSERT_EQ(out.left[i], out.right[i]) << i;
    }
    EXPECT_NE(out.left[522], out.right[522]);
    // Exact equality: 1/0.002/48000 is 1/96, computed in T in the same order as expected, i.e. a
    // 96-sample fade at 48 kHz.
    EXPECT_EQ(spread.getLine().fadeInInverse, T(1) / T(0.002) / T(48000));
}

TYPED_TEST(StereoSpreadTest, RingsOutThenCopiesTheMonoSignal)
{
    using T = TypeParam;
    auto spread = this->makeSpread(48000.0);
    // Noise leaves the line full, so the spread is not yet silent.
    this->run(spread, noise<T>(2048));
    EXPECT_FALSE(spread.isSilent());
    // Quiet input: the line is fed zeros for a whole ring (1024 samples) before silence.
    const auto tail = this->run(spread, std::vector<T>(1000, T(0)), true);
    // 1000 quiet samples are 24 short of the 1024-sample ring, and the tail still carries the
    // noise's echo above 1e-3.
    EXPECT_FALSE(spread.isSilent());
    double ring = 0.0;
    for (std::size_t i = 0; i < tail.left.size(); ++i) {
        ring = std::max(ring, std::abs(static_cast<double>(tail.left[i])));
    }
    EXPECT_GT(ring, 1e-3);
    // 1000 + 24 completes the ring, after which the spread reports silence.
    this->run(spread, std::vector<T>(24, T(0)), true);
    EXPECT_TRUE(spread.isSilent());
    const auto in = noise<T>(64, 99U);
    typename StereoSpreadTest<T>::Stereo copy{in, std::vector<T>(64)};
    // Once silent, a quiet block returns true and copies the mono input unchanged to both
    // channels.
    EXPECT_TRUE(spread.process(copy.right.data(), copy.left.data(), 64, true));
    EXPECT_EQ(copy.left, in);
    EXPECT_EQ(copy.right, in);
    // Off: the same copy, with the incoming flag.
    spread.setStereoizerOn(false);
    copy.right.assign(64, T(0));
    // With the stereoizer off the incoming false comes back, and right is again a copy of left.
    EXPECT_FALSE(spread.process(copy.right.data(), copy.left.data(), 64, false));
    EXPECT_EQ(copy.right, in);
}

// Filter memories, ring position and fill counter carry over from block to block: any cut
// of the stream, also through the fade-in, gives the bits of one long block.
TYPED_TEST(StereoSpreadTest, CutIntoBlocksGivesTheBitsOfOneBlock)
{
    using T = TypeParam;
    const auto in = noise<T>(3000, 7U);
    auto whole = this->makeSpread(48000.0);
    const auto expected = this->run(whole, in);
    auto cut = this->makeSpread(48000.0);
    std::vector<T> left;
    std::vector<T> right;
    // The pieces repeat until 3000 samples: 2107 per round, then 1, 300, 7, 213, 64, 1 and a 1000
    // cut to the remaining 307; single samples cross the 96-sample fade-in, and one piece equals
    // the 521-sample delay.
    const std::size_t lengths[] = {1, 300, 7, 213, 64, 1, 1000, 521};
    std::size_t done = 0;
    for (std::size_t k = 0; done < in.size(); ++k) {
        const std::size_t n = std::min(lengths[k % std::size(lengths)], in.size() - done);
        const auto out = this->run(cut, std::vector<T>(in.begin() + static_cast<std::ptrdiff_t>(done),
                                                       in.begin() + static_cast<std::ptrdiff_t>(done + n)));
        left.insert(left.end(), out.left.begin(), out.left.end());
        right.insert(right.end(), out.right.begin(), out.right.end());
        done += n;
    }
    EXPECT_EQ(left, expected.left);
    EXPECT_EQ(right, expected.right);
    // Beyond the samples, the write position and fill counter must also end up equal.
    EXPECT_EQ(cut.getLine().writeIndex, whole.getLine().writeIndex);
    EXPECT_EQ(cut.getLine().fillCount, whole.getLine().fillCount);
}

TYPED_TEST(StereoSpreadTest, RateChangeKeepingTheRingLengthKeepsTheArray)
{
    using T = TypeParam;
    auto spread = this->makeSpread(44100.0);
    // 44100 and 48000 Hz both need a 1024 ring, so the array must not move.
    const T* ring = spread.getLine().buffer.get();
    spread.setSampleRate(T(48000));
    EXPECT_EQ(spread.getLine().buffer.get(), ring);
    EXPECT_EQ(spread.getDelaySamples(), 521);
    spread.setSampleRate(T(96000));
    // 96000 Hz needs 2048, so the allocation grows.
    EXPECT_EQ(spread.getLine().allocatedLength, 2048U);
}

TYPED_TEST(StereoSpreadTest, WithoutARateOrAtRateZeroTheOutputStaysFinite)
{
    using T = TypeParam;
    const auto in = noise<T>(256);
    StereoSpread<T> unset;
    unset.setStereoizerOn(true);
    // Without any rate, right comes back as the input copy rather than the zeros it started as.
    auto out = this->run(unset, in);
    EXPECT_EQ(out.right, in);
    auto spread = this->makeSpread(0.0);
    out = this->run(spread, in);
    for (std::size_t i = 0; i < in.size(); ++i) {
        // At rate 0 only finiteness is required of both channels.
        ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << i;
    }
}

} // namespace
} // namespace keltor::test
