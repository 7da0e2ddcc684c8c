// Audio through the placeholder chain: the input stage, mono and stereo output, every
// supported rate, both sample types.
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

// At 44.1 and 48 kHz every rate change of the placeholder chain is undone exactly, so the
// output is the input whatever the oversampling, in blocks of any length.
TYPED_TEST(SignalChainTest, ChainIsTransparentAtTheBaseRates)
{
    using T = TypeParam;
    for (int32_t rate : {44100, 48000}) {
        for (double upSampling : {0.0, 1.0, 2.0, 3.0}) {
            EngineHarness<T> harness;
            harness.set(UpSampling, upSampling);
            harness.setUp(rate, kBlock);
            int32_t n = 0;
            for (int32_t count : {kBlock, 1, 37, 200, kBlock}) {
                std::vector<T> in(static_cast<std::size_t>(count));
                for (T& sample : in) {
                    sample = static_cast<T>(std::sin(0.01 * n++));
                }
                std::vector<T> left(in.size());
                std::vector<T> right(in.size());
                harness.runBlock(in.data(), nullptr, left.data(), right.data(), count);
                for (std::size_t k = 0; k < in.size(); ++k) {
                    ASSERT_EQ(left[k], in[k]) << rate << " Hz, Up Sampling " << upSampling << ", sample " << k;
                    ASSERT_EQ(right[k], in[k]) << rate << " Hz, Up Sampling " << upSampling << ", sample " << k;
                }
                EXPECT_EQ(harness.runFlags & RunFlags::ChainIdle, 0U);
            }
        }
    }
}

// Above 80 kHz the host-rate output runs through the 40 kHz low-pass and the 7.4 Hz DC
// blocker, and with the cabinet on the post domain runs at 44.1 or 48 kHz: a 500 Hz tone
// still comes through at its level.
TYPED_TEST(SignalChainTest, ToneComesThroughAtEverySupportedRate)
{
    using T = TypeParam;
    for (int32_t rate : kSupportedRates) {
        EngineHarness<T> harness;
        harness.setUp(rate, kBlock);
        const int32_t blocks = rate / kBlock / 5; // 0.2 s
        double inputPower = 0.0;
        double outputPower = 0.0;
        double errorPower = 0.0;
        int32_t n = 0;
        for (int32_t b = 0; b < blocks; ++b) {
            std::vector<T> in(kBlock);
            for (T& sample : in) {
                sample = static_cast<T>(0.5 * std::sin(2.0 * std::numbers::pi * 500.0 * n++ / rate));
            }
            const auto out = harness.runMono(in);
            if (b < blocks / 2) {
                continue; // let the DC blocker settle
            }
            for (int32_t k = 0; k < kBlock; ++k) {
                inputPower += static_cast<double>(in[k]) * in[k];
                outputPower += static_cast<double>(out[k]) * out[k];
                const double error = static_cast<double>(out[k]) - in[k];
                errorPower += error * error;
            }
        }
        const double levelDb = 10.0 * std::log10(outputPower / inputPower);
        EXPECT_NEAR(levelDb, 0.0, 0.1) << rate;
        // What remains is the hold-and-pick placeholder's staircase at the post rate.
        EXPECT_LT(errorPower / inputPower, 0.01) << rate;
    }
}

TYPED_TEST(SignalChainTest, StereoOutputCarriesTheMonoSignalOnBothChannels)
{
    using T = TypeParam;
    EngineHarness<T> harness;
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
