// The dropout detector on a steady chord shaped by known gain envelopes: the engine's
// fade (10 ms out, 10 ms in, or a slow return) is found where it happens; knobs turned
// towards silence at the sweep's pace, brief excursions of a control and steady
// playing are not dropouts.
#include "DropoutDetector.h"
#include "Envelope.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

namespace keltor::test {
namespace {

constexpr double kRate = 48000.0;
constexpr double kLength = 1.0; // seconds

// A linear ramp down to silence over `seconds` ending at `bottom`, and back up.
double vee(double t, double bottom, double down, double up)
{
    if (t < bottom - down || t > bottom + up) {
        return 1.0;
    }
    return t < bottom ? (bottom - t) / down : (t - bottom) / up;
}

// The engine's fade: 10 ms out to exactly 0, 10 ms back in.
double engineFade(double t, double bottom)
{
    return vee(t, bottom, 0.01, 0.01);
}

// A knob at the sweep's pace (a fiftieth of its range every 2 ms): through a linear
// taper from full to 0 in 100 ms, 2 ms at 0, and back.
double linearKnobThroughZero(double t)
{
    return vee(t, 0.5, 0.1, 0.1);
}

// The same through an audio taper: 40 dB in 100 ms, then silent for one 2 ms step.
double audioKnobThroughZero(double t)
{
    const double distance = std::fabs(t - 0.5);
    if (distance < 0.001) {
        return 0.0;
    }
    return distance > 0.1 ? 1.0 : std::pow(10.0, -2.0 * (0.1 - distance) / 0.1);
}

struct EnvelopeCase {
    const char* name;
    std::function<double(double)> gain;
    std::vector<double> bottoms; // seconds: where a dropout must be found, and nowhere else
};

std::vector<EnvelopeCase> envelopeCases()
{
    return {
        {"steady playing", [](double) { return 1.0; }, {}},
        {"engine fade", [](double t) { return engineFade(t, 0.5); }, {0.5}},
        {"two engine fades", [](double t) { return engineFade(t, 0.3) * engineFade(t, 0.7); }, {0.3, 0.7}},
        {"fade out, rebuilt circuit ramping up over 0.5 s", [](double t) { return vee(t, 0.4, 0.01, 0.5); }, {0.4}},
        {"engine fade while the level drifts 3 dB per 100 ms",
         [](double t) { return std::pow(10.0, -1.5 * t) * engineFade(t, 0.5); }, {0.5}},
        {"engine fade at a tenth of the level", [](double t) { return 0.1 * engineFade(t, 0.5); }, {0.5}},
        {"linear knob through 0", linearKnobThroughZero, {}},
        {"audio-taper knob through 0", audioKnobThroughZero, {}},
        {"switch off for one 2 ms block", [](double t) { return t > 0.5 && t < 0.502 ? 0.0 : 1.0; }, {}},
        {"level halved at once", [](double t) { return t < 0.5 ? 1.0 : 0.5; }, {}},
        {"fade-like fall over 100 ms", [](double t) { return vee(t, 0.5, 0.1, 0.01); }, {}},
    };
}

TEST(DropoutDetectorTest, FindsTheEngineFadeAndNothingElse)
{
    const std::vector<double> chordSamples = chord(static_cast<std::size_t>(kLength * kRate), 0, kRate);
    const DropoutDetector detector(kRate);
    for (const EnvelopeCase& c : envelopeCases()) {
        SCOPED_TRACE(c.name);
        std::vector<double> x = chordSamples;
        for (std::size_t i = 0; i < x.size(); ++i) {
            x[i] *= c.gain(static_cast<double>(i) / kRate);
        }
        const std::vector<Dropout> found = detector.find(x);
        ASSERT_EQ(found.size(), c.bottoms.size());
        for (std::size_t k = 0; k < found.size(); ++k) {
            // Within half the envelope window and a reading (the window smears a lopsided notch).
            EXPECT_NEAR(static_cast<double>(found[k].bottom) / kRate, c.bottoms[k], 0.006);
            EXPECT_LT(found[k].fallStart, found[k].bottom);
            EXPECT_GT(found[k].depthDb(), 9.0);
        }
    }
}

TEST(DropoutDetectorTest, ASteadyChordHasAFlatEnvelope)
{
    const std::vector<double> x = chord(static_cast<std::size_t>(kLength * kRate), 0, kRate);
    const Envelope e = DropoutDetector(kRate).envelope(x);
    ASSERT_GT(e.level.size(), 900u);
    // Away from the ends, where the window is cut short.
    const auto [low, high] = std::minmax_element(e.level.begin() + 10, e.level.end() - 10);
    EXPECT_LT(20.0 * std::log10(*high / *low), 0.1);
    // Three partials of 0.2: an RMS of sqrt(3 * 0.02).
    EXPECT_NEAR(*high, std::sqrt(0.06), 1e-3);
}

} // namespace
} // namespace keltor::test
