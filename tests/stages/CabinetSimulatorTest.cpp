// The cabinet stage: the two bands against a direct reference, in blocks of any length; the
// rate families; the response and DC gain as heard; the silence hold; the band-split
// low-pass; no allocation on the block path.
#include "AllocationCounter.h"
#include "StageTestSupport.h"

#include "dsp/stages/CabinetImpulseResponses.h"
#include "dsp/stages/CabinetSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <memory>
#include <numbers>
#include <vector>

namespace keltor::test {
namespace {

// Subtracted from the reference levels at and below 1 kHz in the response test.
constexpr double kEighthRateGainDb = 18.061799739838872; // 20·log10(8)

template <typename T>
class CabinetSimulatorTest : public ::testing::Test {
protected:
    // A cabinet as the engine sets it up: kernels for the post rate, low-pass, buffers.
    static std::unique_ptr<CabinetSimulator<T>> makeCabinet(double postRate, uint64_t maxBlock)
    {
        // Same order as the engine: kernels for the post rate, then the eight low-pass sections,
        // then buffers sized for the largest block.
        auto cabinet = std::make_unique<CabinetSimulator<T>>();
        cabinet->selectType(1, static_cast<T>(postRate));
        cabinet->designLowPass(static_cast<T>(postRate));
        cabinet->allocateBuffers(maxBlock);
        return cabinet;
    }

    // The cabinet written out directly: the full-rate FIR plus low-pass, every 8th sample
    // from the first, the eighth-rate FIR times 8, zero-stuffing and low-pass again.
    static std::vector<double> reference(const std::vector<T>& x, CabinetFamily family,
                                         const std::array<BiquadSection<T>, 8>& designed)
    {
        const CabinetKernelPair<T> full = cabinetIrTables<T>(family, CabinetBand::FullRate);
        const CabinetKernelPair<T> eighth = cabinetIrTables<T>(family, CabinetBand::EighthRate);
        const std::size_t n = x.size();
        // Copied into double sections with zeroed state, so the reference runs in double even when
        // T is narrower; sections 0 to 3 band-limit before decimation and 4 to 7 after
        // zero-stuffing.
        std::array<BiquadSection<double>, 8> sections{};
        for (std::size_t k = 0; k < 8; ++k) {
            sections[k] = {designed[k].b0, designed[k].b1, designed[k].b2, designed[k].a1, designed[k].a2, 0.0, 0.0};
        }
        std::vector<double> low(n);
        for (std::size_t i = 0; i < n; ++i) {
            double v = x[i];
            for (std::size_t k = 0; k < 4; ++k) {
                v = sections[k].process(v);
            }
            low[i] = v;
        }
        std::vector<double> stuffed(n, 0.0);
        // The eighth-rate grid is samples 0, 8, 16 and so on; each grid sample convolves the
        // decimated low-passed input and lands at 8k with zeros between. For n = 9000, k runs from
        // 0 to 1124.
        for (std::size_t k = 0; 8 * k < n; ++k) {
            double sum = 0.0;
            // j ≤ k keeps the sum causal, with no history before sample 0; kernels end at
            // kCabinetTaps.
            for (std::size_t j = 0; j <= k && j < kCabinetTaps; ++j) {
                sum += 8.0 * static_cast<double>(eighth.taps[j]) * low[8 * (k - j)];
            }
            stuffed[8 * k] = sum;
        }
        std::vector<double> out(n);
        for (std::size_t i = 0; i < n; ++i) {
            double v = stuffed[i];
            for (std::size_t k = 4; k < 8; ++k) {
                v = sections[k].process(v);
            }
            double direct = 0.0;
            // Direct convolution of the full-rate kernel with the raw input, also starting from
            // zero history.
            for (std::size_t j = 0; j <= i && j < kCabinetTaps; ++j) {
                direct += static_cast<double>(full.taps[j]) * static_cast<double>(x[i - j]);
            }
            out[i] = v + direct;
        }
        return out;
    }

    // Float results are compared within 2e-4, any other type within 1e-10.
    static double tolerance() { return sizeof(T) == sizeof(float) ? 2e-4 : 1e-10; }
};

TYPED_TEST_SUITE(CabinetSimulatorTest, SampleTypes);

TYPED_TEST(CabinetSimulatorTest, ImpulseGivesBothKernelsWithNoAddedDelay)
{
    using T = TypeParam;
    // Each family is checked at its own post rate with a 9000-sample impulse in one block.
    for (auto [rate, family] : {std::pair{48000.0, CabinetFamily::Rate48000}, std::pair{44100.0, CabinetFamily::Rate44100}}) {
        auto cabinet = this->makeCabinet(rate, 9000);
        std::vector<T> x(9000, T(0));
        x[0] = T(1);
        const auto expected = this->reference(x, family, cabinet->getSections());
        std::vector<T> y = x;
        // A block not flagged silent makes process return false.
        EXPECT_FALSE(cabinet->process(y.data(), static_cast<int32_t>(y.size()), false));
        // The first output sample is the first full-rate tap: nothing is delayed.
        EXPECT_NEAR(y[0], cabinetIrTables<T>(family, CabinetBand::FullRate).taps[0], 1e-7);
        for (std::size_t i = 0; i < y.size(); ++i) {
            ASSERT_NEAR(y[i], expected[i], this->tolerance()) << rate << " sample " << i;
        }
    }
}

TYPED_TEST(CabinetSimulatorTest, ShortBlocksKeepTheEighthRateGrid)
{
    using T = TypeParam;
    const auto x = noise<T>(6000);
    // Lengths cycle through this list, so blocks start and end at every position of the 8-sample
    // grid.
    const int32_t blocks[] = {4, 4, 1, 2, 3, 5, 6, 7, 1, 13, 37, 200, 7, 8, 9, 64, 3};
    for (uint64_t maxBlock : {uint64_t{256}, uint64_t{16}}) { // FFT and direct forms
        auto cabinet = this->makeCabinet(48000.0, maxBlock);
        const auto expected = this->reference(x, CabinetFamily::Rate48000, cabinet->getSections());
        std::vector<T> y = x;
        std::size_t pos = 0;
        std::size_t b = 0;
        while (pos < y.size()) {
            const auto count = std::min<std::size_t>(static_cast<std::size_t>(blocks[b++ % std::size(blocks)]), y.size() - pos);
            const int32_t phaseBefore = cabinet->getPhase();
            cabinet->process(y.data() + pos, static_cast<int32_t>(count), false);
            // The phase counts processed samples modulo 8: a phase of 4 and a block of 5 give 1.
            EXPECT_EQ(cabinet->getPhase(), (phaseBefore + static_cast<int32_t>(count)) % 8);
            pos += count;
        }
        for (std::size_t i = 0; i < y.size(); ++i) {
            // Four times the usual tolerance allows for the extra rounding of processing in
            // pieces.
            ASSERT_NEAR(y[i], expected[i], this->tolerance() * 4) << "max block " << maxBlock << ", sample " << i;
        }
    }
}

TYPED_TEST(CabinetSimulatorTest, TwoBlocksOfFourTakeOneEighthRateSample)
{
    using T = TypeParam;
    auto cabinet = this->makeCabinet(48000.0, 64);
    std::vector<T> first(4, T(0));
    std::vector<T> second(4, T(0));
    second[0] = T(1); // an impulse off the eighth-rate grid
    // After the first block of four the phase is 4; the second block covers samples 4 to 7, none
    // of them a multiple of 8, and the phase wraps to 0.
    cabinet->process(first.data(), 4, false);
    EXPECT_EQ(cabinet->getPhase(), 4);
    cabinet->process(second.data(), 4, false);
    EXPECT_EQ(cabinet->getPhase(), 0);
    // The second block kept no eighth-rate sample: only the full-rate band answers at once.
    const T* full = cabinetIrTables<T>(CabinetFamily::Rate48000, CabinetBand::FullRate).taps;
    for (std::size_t i = 0; i < 4; ++i) {
        // With the impulse at second[0], sample i of the block is full-rate tap i alone.
        EXPECT_NEAR(second[i], full[i], 1e-7) << i;
    }
}

TYPED_TEST(CabinetSimulatorTest, FamilySwitchesAtAPostRateOf48000)
{
    using T = TypeParam;
    CabinetSimulator<T> cabinet;
    const T f44 = cabinetIrTables<T>(CabinetFamily::Rate44100, CabinetBand::FullRate).taps[0];
    const T f48 = cabinetIrTables<T>(CabinetFamily::Rate48000, CabinetBand::FullRate).taps[0];
    const T e44 = cabinetIrTables<T>(CabinetFamily::Rate44100, CabinetBand::EighthRate).taps[1];
    const T e48 = cabinetIrTables<T>(CabinetFamily::Rate48000, CabinetBand::EighthRate).taps[1];
    struct Case {
        double rate;
        T full;
        T eighth;
    };
    // 47999 still selects the 44100 family and 96000 the 48000 family; the final 44100 checks that
    // switching back works.
    const Case cases[] = {{44100.0, f44, e44}, {47999.0, f44, e44}, {48000.0, f48, e48}, {96000.0, f48, e48}, {44100.0, f44, e44}};
    for (const Case& c : cases) {
        cabinet.selectType(1, static_cast<T>(c.rate));
        EXPECT_TRUE(cabinet.isEnabled());
        EXPECT_EQ(cabinet.getFullRate().kernel[0], c.full) << c.rate;
        // The stored eighth-rate kernel has the gain of 8 folded into it; tap 1 is compared.
        EXPECT_EQ(cabinet.getEighthRate().kernel[1], T(8) * c.eighth) << c.rate;
        // The hold is 8184 at every rate checked here.
        EXPECT_EQ(cabinet.getHold(), 8184);
    }
}

TYPED_TEST(CabinetSimulatorTest, ResponseAndDcGainOfBothFamilies)
{
    using T = TypeParam;
    struct Point {
        double hz;
        double db; // reference level, eighth-rate path counted with gain 8
    };
    const Point points[] = {{100.0, 15.0}, {200.0, 20.0}, {500.0, 22.0},  {1000.0, 21.0}, {3000.0, 5.0},
                            {4000.0, 5.0}, {5000.0, 5.0}, {8000.0, -15.0}, {12000.0, -19.0}};
    for (auto [rate, family] : {std::pair{48000.0, CabinetFamily::Rate48000}, std::pair{44100.0, CabinetFamily::Rate44100}}) {
        // A 16384-sample impulse in one block, enough for both kernels and the low-pass tails.
        constexpr std::size_t length = 16384;
        auto cabinet = this->makeCabinet(rate, length);
        std::vector<T> y(length, T(0));
        y[0] = T(1);
        cabinet->process(y.data(), static_cast<int32_t>(length), false);
        double dc = 0.0;
        for (T v : y) {
            dc += static_cast<double>(v);
        }
        double sums = 0.0;
        for (CabinetBand band : {CabinetBand::FullRate, CabinetBand::EighthRate}) {
            const T* taps = cabinetIrTables<T>(family, band).taps;
            for (std::size_t i = 0; i < kCabinetTaps; ++i) {
                sums += static_cast<double>(taps[i]);
            }
        }
        // The eighth-rate path's gain of 8 cancels the 1/8 left when one sample in eight is kept,
        // so the DC gain is the plain sum of both bands' taps.
        EXPECT_NEAR(dc, sums, 1e-4 * std::abs(sums)) << rate;
        for (const Point& p : points) {
            // The zero-stuffing leaves one eighth of the eighth-rate path's gain 8: as heard,
            // the band it carries (1 kHz and below) lies 20·log10(8) below the figure.
            const double heard = p.hz <= 1000.0 ? p.db - kEighthRateGainDb : p.db;
            EXPECT_NEAR(decibels(std::abs(dftBin(y, p.hz, rate))), heard, 1.0) << rate << " Hz family, " << p.hz << " Hz";
        }
    }
}

TYPED_TEST(CabinetSimulatorTest, OtherTypesPassTheSignalAndItsFlag)
{
    using T = TypeParam;
    auto cabinet = this->makeCabinet(48000.0, 64);
    const auto x = noise<T>(64);
    std::vector<T> y = x;
    cabinet->process(y.data(), 64, false);
    // Types 0 and 2 disable the cabinet: each block passes unchanged, process returns the idle
    // flag it was given, and isIdle holds even after active processing.
    for (int32_t type : {0, 2}) {
        cabinet->selectType(type, T(48000));
        EXPECT_FALSE(cabinet->isEnabled());
        for (bool idleIn : {false, true}) {
            std::copy(x.begin(), x.end(), y.begin());
            EXPECT_EQ(cabinet->process(y.data(), 64, idleIn), idleIn) << type;
            EXPECT_EQ(y, x) << type;
        }
        EXPECT_TRUE(cabinet->isIdle());
    }
}

TYPED_TEST(CabinetSimulatorTest, TurnsIdleAfterItsHoldOfSilentInput)
{
    using T = TypeParam;
    auto cabinet = this->makeCabinet(48000.0, 512);
    std::vector<T> block = noise<T>(512);
    EXPECT_FALSE(cabinet->process(block.data(), 512, false));
    // 8184 eighth-rate samples: 65472 post-rate samples, the last block still computed.
    int32_t silentSamples = 0;
    bool idle = false;
    // 8184 eighth-rate samples are 65472 samples; 65472 / 512 = 127.875, so idleness shows after
    // the 128th silent block.
    while (!idle) {
        std::fill(block.begin(), block.end(), T(0));
        const bool result = cabinet->process(block.data(), 512, true);
        silentSamples += 512;
        if (cabinet->isIdle()) {
            EXPECT_FALSE(result);
            idle = true;
        }
        // Stops the loop if the hold never runs out.
        ASSERT_LE(silentSamples, 70000);
    }
    EXPECT_EQ(silentSamples, 65536); // the first whole block at or past 65472
    // Once idle, a block flagged silent passes untouched and process returns true, even with
    // nonzero samples.
    std::fill(block.begin(), block.end(), T(0.25));
    EXPECT_TRUE(cabinet->process(block.data(), 512, true));
    EXPECT_EQ(block, std::vector<T>(512, T(0.25)));
    // Becoming idle clears the state of all low-pass sections.
    for (const BiquadSection<T>& section : cabinet->getSections()) {
        EXPECT_EQ(section.state1, T(0));
        EXPECT_EQ(section.state2, T(0));
    }
    // A block not flagged silent wakes the cabinet: process returns false and isIdle turns false.
    EXPECT_FALSE(cabinet->process(block.data(), 512, false));
    EXPECT_FALSE(cabinet->isIdle());
}

// A burst, a silence long enough for the hold to run out, a second burst: the grid the
// second burst meets counts every sample since the reset, through the idle blocks and the
// ones the engine skips, so blocks of any length give the output of blocks of 512.
TYPED_TEST(CabinetSimulatorTest, TheEighthRateGridMovesOnThroughIdleAndSkippedBlocks)
{
    using T = TypeParam;
    constexpr std::size_t kBurst = 3000;
    // 70000 silent samples exceed the 65536 the hold needs, so the cabinet is idle before the
    // second burst.
    constexpr std::size_t kSilence = 70000;
    const auto burst = noise<T>(kBurst);
    std::vector<T> x(kBurst + kSilence + kBurst, T(0));
    std::copy(burst.begin(), burst.end(), x.begin());
    std::copy(burst.begin(), burst.end(), x.begin() + static_cast<std::ptrdiff_t>(kBurst + kSilence));

    // skip: idle silent blocks go to skipSilence, as the engine passes them when the chain is idle.
    const auto play = [&](const std::vector<int32_t>& blocks, bool skip) {
        auto cabinet = this->makeCabinet(48000.0, 512);
        std::vector<T> y = x;
        std::size_t pos = 0;
        std::size_t b = 0;
        while (pos < y.size()) {
            const auto count = static_cast<int32_t>(
                std::min<std::size_t>(static_cast<std::size_t>(blocks[b++ % blocks.size()]), y.size() - pos));
            T* block = y.data() + pos;
            const bool silent = std::all_of(block, block + count, [](T v) { return v == T(0); });
            // A silent block goes to skipSilence only while the cabinet is idle, as the engine
            // passes blocks when the chain is idle; skipSilence must still advance the grid phase.
            if (skip && silent && cabinet->isIdle()) {
                cabinet->skipSilence(count);
            } else {
                cabinet->process(block, count, silent);
            }
            pos += static_cast<std::size_t>(count);
            // After every block, the phase must equal the samples played so far modulo 8, whether
            // the block was processed or skipped.
            EXPECT_EQ(cabinet->getPhase(), static_cast<int32_t>(pos % 8)) << "after sample " << pos;
        }
        return y;
    };
    // The output of blocks of 512 without skipping is what the cut and skipped runs must match.
    const std::vector<T> whole = play({512}, false);
    for (bool skip : {false, true}) {
        const std::vector<T> cut = play({7, 333, 1, 64, 13}, skip);
        for (std::size_t i = 0; i < x.size(); ++i) {
            ASSERT_NEAR(cut[i], whole[i], this->tolerance() * 4) << (skip ? "skipped" : "idle") << ", sample " << i;
        }
    }
}

TYPED_TEST(CabinetSimulatorTest, BandSplitIsAButterworthCascadeAtOneTwentyEighthOfTheRate)
{
    using T = TypeParam;
    CabinetSimulator<T> cabinet;
    cabinet.designLowPass(T(48000));
    const auto& sections = cabinet.getSections();
    // A prewarped cutoff of tan(π/28) puts the corner at 48000 / 28 ≈ 1714.29 Hz, where |H| should
    // be 1/√2.
    const double warpedCutoff = std::tan(std::numbers::pi / 28.0);
    for (double hz : {0.0, 500.0, 1000.0, 1714.2857142857142, 2000.0, 3000.0}) {
        const double omega = 2.0 * std::numbers::pi * hz / 48000.0;
        const std::complex<double> z = std::polar(1.0, -omega);
        std::complex<double> down = 1.0;
        std::complex<double> up = 1.0;
        // Sections 0 to 3 form the down cascade and 4 to 7 the up cascade; each four-biquad
        // cascade is order 8.
        for (std::size_t k = 0; k < 4; ++k) {
            for (auto [h, s] : {std::pair{&down, &sections[k]}, std::pair{&up, &sections[k + 4]}}) {
                *h *= (static_cast<double>(s->b0) + static_cast<double>(s->b1) * z + static_cast<double>(s->b2) * z * z) /
                      (1.0 + static_cast<double>(s->a1) * z + static_cast<double>(s->a2) * z * z);
            }
        }
        // Bilinear Butterworth of order 8: |H|² = 1/(1 + (tan(ω/2)/tan(ω0/2))^16).
        const double expected = 1.0 / std::sqrt(1.0 + std::pow(std::tan(omega / 2.0) / warpedCutoff, 16.0));
        EXPECT_NEAR(std::abs(down), expected, 1e-5) << hz;
        EXPECT_NEAR(std::abs(up), expected, 1e-5) << hz;
    }
}

TYPED_TEST(CabinetSimulatorTest, KernelLoadsAndProcessingAllocateNothing)
{
    using T = TypeParam;
    auto cabinet = this->makeCabinet(48000.0, 256);
    std::vector<T> block = noise<T>(256);
    // The scope counts allocations and releases from here on: kernel switches, low-pass designs,
    // blocks of 256 and 100, reset and a disabled type must make none.
    AllocationScope scope;
    for (double rate : {44100.0, 48000.0, 44100.0}) {
        cabinet->selectType(1, static_cast<T>(rate));
        cabinet->designLowPass(static_cast<T>(rate));
        cabinet->process(block.data(), 256, false);
        cabinet->process(block.data(), 100, false);
        cabinet->reset();
    }
    cabinet->selectType(0, T(48000));
    cabinet->process(block.data(), 256, false);
    EXPECT_EQ(scope.allocations(), 0);
    EXPECT_EQ(scope.releases(), 0);
}

TYPED_TEST(CabinetSimulatorTest, WithoutBuffersOrARateTheBlockStaysFinite)
{
    using T = TypeParam;
    // Without allocateBuffers, the enabled cabinet returns false and leaves the block as it was.
    CabinetSimulator<T> unallocated;
    unallocated.selectType(1, T(48000));
    const auto x = noise<T>(64);
    std::vector<T> y(x);
    EXPECT_FALSE(unallocated.process(y.data(), 64, false));
    EXPECT_EQ(y, x);
    // A post rate of 0 must still give finite output.
    auto cabinet = this->makeCabinet(0.0, 64);
    cabinet->process(y.data(), 64, false);
    for (T v : y) {
        ASSERT_TRUE(std::isfinite(v));
    }
    // A NaN fed into one block must not leave the next block non-finite.
    y[3] = std::numeric_limits<T>::quiet_NaN();
    cabinet->process(y.data(), 64, false);
    const auto z = noise<T>(64, 7U);
    y = z;
    cabinet->process(y.data(), 64, false);
    for (T v : y) {
        ASSERT_TRUE(std::isfinite(v));
    }
}

} // namespace
} // namespace keltor::test
