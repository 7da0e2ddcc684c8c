// The post rate the set-up chooses, and a measured check that a band-limited click comes
// out of the resampler chain where the linear-phase latency says.
#include "ResamplerChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace keltor {
namespace {

// With the cabinet on the decimation brings the post rate to 44.1 or 48 kHz whatever the
// host rate and Up Sampling. (The latency table for every rate, Up Sampling and SRC Phase
// is checked through the engine, in tests/dsp.)
TEST(ResamplerLatency, PostRateIsBelow65536WithTheCabinetOn)
{
    for (const int32_t rate : {44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000, 705600, 768000}) {
        for (int32_t upSampling = 0; upSampling < 4; ++upSampling) {
            ResamplerChain<float> chain(rate, upSampling, true, true, 64);
            EXPECT_EQ(chain.rates.post, rate % 44100 == 0 ? 44100 : 48000) << rate << " " << upSampling;
        }
    }
}

// A band-limited click through the linear-phase chain; its
// centre of energy in the output lies at the input position plus the latency.
double measuredDelay(int32_t rate, int32_t upSampling, bool cabinetOn, float& latencySamples, double& postFilterDelay)
{
    // Band-limited to 16 kHz, where the low-pass's group delay is still its DC value.
    const double cutoff = std::min(0.8, 32000.0 / rate);
    const int32_t half = static_cast<int32_t>(std::ceil(16.0 / cutoff));
    const int32_t n = 4096;
    const int32_t centre = half + 100;
    std::vector<double> x(static_cast<std::size_t>(n), 0.0);
    for (int32_t i = -half; i <= half; ++i) {
        const double t = static_cast<double>(i);
        const double sinc = i == 0 ? 1.0 : std::sin(cutoff * M_PI * t) / (cutoff * M_PI * t);
        const double window = 0.5 + 0.5 * std::cos(M_PI * t / (half + 1));
        x[static_cast<std::size_t>(centre + i)] = 0.8 * sinc * window;
    }
    ResamplerChain<double> chain(rate, upSampling, false, cabinetOn, 256);
    latencySamples = static_cast<float>(rate) * chain.latencySeconds;
    // The output interpolator's second-order low-pass adds its own group delay (at DC:
    // (b1 + 2 b2)/(b0 + b1 + b2) - (a1 + 2 a2)/(1 + a1 + a2)), which the latency leaves out.
    postFilterDelay = 0.0;
    if (chain.outputUpsampler.isActive()) {
        const BiquadSection<double>& f = chain.outputUpsampler.lowPass();
        postFilterDelay = (f.b1 + 2.0 * f.b2) / (f.b0 + f.b1 + f.b2) - (f.a1 + 2.0 * f.a2) / (1.0 + f.a1 + f.a2);
    }
    std::vector<double> y = x;
    const int32_t blocks[] = {256, 31, 100, 7, 256, 1, 128, 99};
    int32_t pos = 0;
    for (int32_t b = 0; pos < n; ++b) {
        const int32_t len = std::min(blocks[b % 8], n - pos);
        chain.process(y.data() + pos, len, false);
        pos += len;
    }
    double weighted = 0.0;
    double energy = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const double e = y[static_cast<std::size_t>(i)] * y[static_cast<std::size_t>(i)];
        weighted += e * i;
        energy += e;
    }
    return weighted / energy - centre;
}

TEST(ResamplerLatency, BandLimitedClickComesOutAtTheLinearPhaseLatency)
{
    struct Case {
        int32_t rate;
        int32_t upSampling;
        bool cabinetOn;
    };
    for (const Case c : {Case{44100, 3, true}, Case{48000, 1, false}, Case{96000, 3, true}, Case{192000, 2, true},
                         Case{768000, 0, true}}) {
        float latency = 0.0F;
        double postFilterDelay = 0.0;
        const double delay = measuredDelay(c.rate, c.upSampling, c.cabinetOn, latency, postFilterDelay);
        EXPECT_GT(latency, 0.0F);
        EXPECT_NEAR(delay, latency + postFilterDelay, postFilterDelay > 0.0 ? 0.25 : 0.05)
            << c.rate << " Hz, Up Sampling " << c.upSampling << ", post-filter delay " << postFilterDelay;
    }
}

} // namespace
} // namespace keltor
