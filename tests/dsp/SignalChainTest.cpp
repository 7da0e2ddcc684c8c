// Audio through the engine's own path (the probe effect in the amplifier's slot): the
// input stage, mono and stereo output, every supported rate, both sample types.
#include "EngineProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace keltor::test {
namespace {

constexpr int32_t kBlock = 256;
constexpr int32_t kSupportedRates[] = {44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000, 705600, 768000};

template <typename T>
class SignalChainTest : public ::testing::Test {};

TYPED_TEST_SUITE(SignalChainTest, SampleTypes);

TYPED_TEST(SignalChainTest, InputStageSelectsTheSourceAndAppliesTheInputLevel)
{
    using T = TypeParam;
    struct Case {
        double source;
        T expected; // left 0.5, right -0.25, Input -6.0206 dB (×0.5)
    };
    const Case cases[] = {{0.0, T(0.25)}, {1.0, T(-0.125)}, {2.0, T(0.0625)}, {3.0, T(0.125)}};
    for (const Case& c : cases) {
        EngineHarness<T> harness;
        harness.set(InputSource, c.source);
        harness.set(Input, 20.0 * std::log10(0.5));
        harness.setUp(48000, kBlock);
        const std::vector<T> left(kBlock, T(0.5));
        const std::vector<T> right(kBlock, T(-0.25));
        const T* input[] = {left.data(), right.data()};
        std::vector<T> block(kBlock);
        harness.engine.processInput(block.data(), input, kBlock, true);
        for (T sample : block) {
            ASSERT_NEAR(sample, c.expected, 1e-6) << "source " << c.source;
        }
        // Mono input: channel 0 whatever the source.
        harness.engine.processInput(block.data(), input, kBlock, false);
        EXPECT_NEAR(block[0], T(0.25), 1e-6) << "source " << c.source;
    }
}

TYPED_TEST(SignalChainTest, InputStageWorksInPlace)
{
    using T = TypeParam;
    EngineHarness<T> harness;
    harness.setUp(48000, kBlock);
    std::vector<T> left(kBlock, T(0.5));
    const std::vector<T> right(kBlock, T(1));
    const T* input[] = {left.data(), right.data()};
    harness.engine.processInput(left.data(), input, kBlock, true);
    EXPECT_EQ(left[10], T(0.5));
}

// The engine's latency in host samples, unrounded.
template <typename T>
double latencySamples(const EngineHarness<T>& harness, int32_t rate)
{
    return static_cast<double>(rate) * static_cast<double>(harness.engine.getLatencySeconds());
}

// At 44.1 and 48 kHz with Up Sampling "Off" no resampler runs and the output is the input,
// in blocks of any length. With oversampling (linear phase) it is the input delayed by the
// latency the set-up reports, to within the pass band's ripple and the kernels' gain.
TYPED_TEST(SignalChainTest, ChainIsTransparentAtTheBaseRates)
{
    using T = TypeParam;
    for (int32_t rate : {44100, 48000}) {
        for (double upSampling : {0.0, 1.0, 2.0, 3.0}) {
            EngineHarness<T> harness(true);
            harness.isolateEnginePath();
            harness.set(UpSampling, upSampling);
            harness.set(SrcPhase, 1.0);
            harness.setUp(rate, kBlock);
            const double delay = latencySamples(harness, rate);
            EXPECT_EQ(delay == 0.0, upSampling == 0.0) << rate << " Hz, Up Sampling " << upSampling;
            int32_t n = 0;
            for (int32_t count : {kBlock, 1, 37, 200, kBlock}) {
                std::vector<T> in(static_cast<std::size_t>(count));
                std::vector<double> delayed(in.size());
                for (std::size_t k = 0; k < in.size(); ++k) {
                    in[k] = static_cast<T>(std::sin(0.1 * n));
                    delayed[k] = n >= delay ? std::sin(0.1 * (n - delay)) : 0.0;
                    ++n;
                }
                std::vector<T> left(in.size());
                std::vector<T> right(in.size());
                harness.runBlock(in.data(), nullptr, left.data(), right.data(), count);
                for (std::size_t k = 0; k < in.size(); ++k) {
                    ASSERT_EQ(right[k], left[k]) << rate << " Hz, Up Sampling " << upSampling << ", sample " << k;
                    if (upSampling == 0.0) {
                        ASSERT_EQ(left[k], in[k]) << rate << " Hz, sample " << k;
                    } else if (n - count + static_cast<int32_t>(k) >= kBlock) {
                        // After the kernels' start-up: the delayed input, within 2 %.
                        ASSERT_NEAR(left[k], delayed[k], 0.02) << rate << " Hz, Up Sampling " << upSampling
                                                               << ", sample " << k;
                    }
                }
                EXPECT_EQ(harness.runFlags & RunFlags::ChainIdle, 0U);
            }
        }
    }
}

// With the cabinet on the post domain runs at 44.1 or 48 kHz whatever the host rate: a
// 500 Hz tone comes through every supported rate and Up Sampling at its level, as the
// input delayed by the linear-phase latency.
TYPED_TEST(SignalChainTest, ToneComesThroughAtEverySupportedRate)
{
    using T = TypeParam;
    for (int32_t rate : kSupportedRates) {
        for (double upSampling : {0.0, 1.0, 2.0, 3.0}) {
            EngineHarness<T> harness(true);
            harness.isolateEnginePath();
            harness.set(UpSampling, upSampling);
            harness.set(SrcPhase, 1.0);
            harness.setUp(rate, kBlock);
            const double delay = latencySamples(harness, rate);
            const double w = 2.0 * std::numbers::pi * 500.0 / rate;
            const int32_t blocks = rate / kBlock / 10; // 0.1 s
            double inputPower = 0.0;
            double outputPower = 0.0;
            double errorPower = 0.0;
            int32_t n = 0;
            for (int32_t b = 0; b < blocks; ++b) {
                std::vector<T> in(kBlock);
                std::vector<double> delayed(kBlock);
                for (int32_t k = 0; k < kBlock; ++k, ++n) {
                    in[k] = static_cast<T>(0.5 * std::sin(w * n));
                    delayed[k] = 0.5 * std::sin(w * (n - delay));
                }
                const auto out = harness.runMono(in);
                if (b < blocks / 2) {
                    continue; // past the start-up
                }
                for (int32_t k = 0; k < kBlock; ++k) {
                    inputPower += static_cast<double>(in[k]) * in[k];
                    outputPower += static_cast<double>(out[k]) * out[k];
                    const double error = static_cast<double>(out[k]) - delayed[k];
                    errorPower += error * error;
                }
            }
            const double levelDb = 10.0 * std::log10(outputPower / inputPower);
            // Up to three kernels in series, each a few hundredths of a dB below unity gain
            // (tap sums 0.9954 and 0.9977) with its pass-band ripple.
            EXPECT_NEAR(levelDb, 0.0, 0.2) << rate << " Hz, Up Sampling " << upSampling;
            // What remains is the kernels' gain and the output interpolator's post-filter.
            EXPECT_LT(errorPower / inputPower, 1e-3) << rate << " Hz, Up Sampling " << upSampling;
        }
    }
}

TYPED_TEST(SignalChainTest, StereoOutputCarriesTheMonoSignalOnBothChannels)
{
    using T = TypeParam;
    EngineHarness<T> harness(true);
    harness.isolateEnginePath();
    harness.set(UpSampling, 0.0);
    harness.set(Output, -6.0);
    harness.setUp(48000, kBlock);
    const std::vector<T> left(kBlock, T(0.8));
    const std::vector<T> right(kBlock, T(0));
    std::vector<T> out0(kBlock);
    std::vector<T> out1(kBlock);
    harness.runBlock(left.data(), right.data(), out0.data(), out1.data(), kBlock);
    const T expected = static_cast<T>(0.8 * static_cast<double>(static_cast<T>(std::pow(10.0, -0.3))));
    for (int32_t k = 0; k < kBlock; ++k) {
        ASSERT_NEAR(out0[k], expected, 1e-6) << k;
        ASSERT_EQ(out1[k], out0[k]) << k;
    }
}

} // namespace
} // namespace keltor::test
