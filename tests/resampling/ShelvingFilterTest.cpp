// Low and High shelving sections: magnitudes at DC, f0 and half the rate for the
// reference settings, the flat setting, and the designers' guard against a missing rate.
#include "dsp/stages/ShelvingFilter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace keltor {
namespace {

// Every TYPED_TEST in this suite runs once with float sections and once with double sections.
template <typename T>
class ShelvingFilterTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(ShelvingFilterTest, SampleTypes);

constexpr double kQ = 0.7071067811865476;
constexpr double kRate = 48000.0;

// Steady-state gain in dB for a sine (or DC, or the alternating Nyquist signal).
template <typename Section>
double gainDb(Section section, double frequency)
{
    // The settle period lets the transient die away. The measured 9600 samples at 48 kHz hold
    // whole periods of 400 Hz (80) and of 1000 Hz (200), so the ratio of summed squares gives the
    // exact power gain.
    const int settle = 20000;
    const int measure = 9600;
    double in = 0.0;
    double out = 0.0;
    for (int i = 0; i < settle + measure; ++i) {
        double x = 1.0;
        if (frequency >= kRate / 2) {
            x = (i % 2 == 0) ? 1.0 : -1.0;
        } else if (frequency > 0.0) {
            x = std::sin(2.0 * M_PI * frequency * i / kRate);
        }
        // The input is cast to the section's own sample type, so a float section is driven with
        // float samples.
        const double y = section.step(static_cast<decltype(section.bandState)>(x));
        if (i >= settle) {
            in += x * x;
            out += y * y;
        }
    }
    return 10.0 * std::log10(out / in);
}

template <typename T>
LowShelfSection<T> lowShelf(double knob)
{
    LowShelfSection<T> s;
    // The gain in dB is 2*knob - 7, so a knob of 10 gives 13 dB, 0 gives -7, 5 gives 3 and 3.5
    // gives 0.
    updateLowShelf<T>(s.bank, T(400), T(kQ), T(2 * knob - 7), T(kRate));
    // The later checks read current straight away, which relies on the lanes already standing at
    // their target.
    s.bank.snap();
    return s;
}

template <typename T>
HighShelfSection<T> highShelf(double knob)
{
    HighShelfSection<T> s;
    // The gain in dB is 2*knob - 20, so a knob of 0 gives -20, 7 gives -6 and 10 gives 0.
    updateHighShelf<T>(s.bank, T(1000), T(kQ), T(2 * knob - 20), T(kRate));
    s.bank.snap();
    return s;
}

TYPED_TEST(ShelvingFilterTest, LowShelfResponses)
{
    using T = TypeParam;
    struct Row {
        double knob;
        double dc;
        double atF0;
    };
    // Each row lists the full shelf gain expected at DC and half of it in dB at f0; the far end,
    // half the rate, stays at 0 dB.
    for (const Row row : {Row{10.0, 13.0, 6.5}, Row{0.0, -7.0, -3.5}, Row{5.0, 3.0, 1.5}}) {
        const LowShelfSection<T> s = lowShelf<T>(row.knob);
        EXPECT_NEAR(gainDb(s, 0.0), row.dc, 0.01) << "Low " << row.knob;
        EXPECT_NEAR(gainDb(s, 400.0), row.atF0, 0.05) << "Low " << row.knob;
        EXPECT_NEAR(gainDb(s, kRate / 2), 0.0, 0.01) << "Low " << row.knob;
    }
}

TYPED_TEST(ShelvingFilterTest, HighShelfResponses)
{
    using T = TypeParam;
    struct Row {
        double knob;
        double nyquist;
        double atF0;
    };
    // The high shelf is mirrored: 0 dB at DC, the full gain at half the rate and half of it at f0.
    for (const Row row : {Row{0.0, -20.0, -10.0}, Row{7.0, -6.0, -3.0}}) {
        const HighShelfSection<T> s = highShelf<T>(row.knob);
        EXPECT_NEAR(gainDb(s, 0.0), 0.0, 0.01) << "High " << row.knob;
        EXPECT_NEAR(gainDb(s, 1000.0), row.atF0, 0.05) << "High " << row.knob;
        EXPECT_NEAR(gainDb(s, kRate / 2), row.nyquist, 0.01) << "High " << row.knob;
    }
}

TYPED_TEST(ShelvingFilterTest, LowAtThreePointFiveWithHighAtTenIsFlat)
{
    using T = TypeParam;
    LowShelfSection<T> low = lowShelf<T>(3.5);
    HighShelfSection<T> high = highShelf<T>(10.0);
    // Both 0 dB settings must design lanes 2 and 3 as exactly zero. The ASSERT_EQ below then
    // demands bit-exact pass-through, not just a near match.
    EXPECT_EQ(low.bank.current[2], T(0));
    EXPECT_EQ(low.bank.current[3], T(0));
    EXPECT_EQ(high.bank.current[2], T(0));
    EXPECT_EQ(high.bank.current[3], T(0));
    EXPECT_GT(low.bank.current[0], T(0));
    for (int i = 0; i < 1000; ++i) {
        const T x = static_cast<T>(std::sin(0.3 * i) + 0.2 * std::cos(2.1 * i));
        ASSERT_EQ(high.step(low.step(x)), x);
    }
}

TYPED_TEST(ShelvingFilterTest, NewSettingGlidesOverTheBankLength)
{
    using T = TypeParam;
    LowShelfSection<T> s;
    // The ramp lasts 96 steps of 1/96 each: after 95 advances the bank is still busy, and the 96th
    // lands exactly on target.
    s.bank.setLength(RampLength<T>{96, T(1) / T(96)});
    updateLowShelf<T>(s.bank, T(400), T(kQ), T(13), T(kRate));
    const std::array<T, 4> target = s.bank.target;
    EXPECT_TRUE(s.bank.isBusy());
    for (int i = 0; i < 95; ++i) {
        s.bank.advance();
    }
    EXPECT_TRUE(s.bank.isBusy());
    s.bank.advance();
    EXPECT_FALSE(s.bank.isBusy());
    EXPECT_EQ(s.bank.current, target);
    // The same setting again designs the same lanes and changes nothing.
    updateLowShelf<T>(s.bank, T(400), T(kQ), T(13), T(kRate));
    EXPECT_FALSE(s.bank.isBusy());
}

TEST(ShelvingDesign, RateOfZeroLeavesTheLanesUnchanged)
{
    std::array<double, 4> lanes{1.0, 2.0, 3.0, 4.0};
    // A rate of zero, a negative rate and a NaN gain each make the designer return false and leave
    // the lanes untouched.
    EXPECT_FALSE(designLowShelf(400.0, kQ, 6.0, 0.0, lanes));
    EXPECT_FALSE(designHighShelf(1000.0, kQ, -6.0, -1.0, lanes));
    EXPECT_FALSE(designLowShelf(400.0, kQ, std::nan(""), 48000.0, lanes));
    EXPECT_EQ(lanes, (std::array<double, 4>{1.0, 2.0, 3.0, 4.0}));
}

} // namespace
} // namespace keltor
