// The built-in demo phrase: plucked notes at a guitar's level, the same every time.
#include "host/render/PluckedStringPhrase.h"

#include "host/render/LevelSummary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace keltor::host {
namespace {

TEST(PluckedStringPhrase, IsAReproducibleMonoPhraseAtAGuitarsLevel)
{
    const AudioBuffer phrase = pluckedStringPhrase(48000);
    ASSERT_EQ(phrase.channels.size(), 1u);
    EXPECT_EQ(phrase.sampleRate, 48000);
    EXPECT_EQ(phrase.frames(), 216000u);
    EXPECT_EQ(pluckedStringPhrase(48000).channels, phrase.channels);

    const LevelSummary level = LevelSummary::of(phrase);
    EXPECT_GT(level.peak, 0.1);
    EXPECT_LT(level.peak, 1.0);
    EXPECT_GT(level.rms, 0.01);
    // It ends in silence.
    EXPECT_EQ(phrase.channels[0].back(), 0.0);
}

TEST(PluckedStringPhrase, TheFirstNoteSoundsAtItsPitch)
{
    // The open low E string (82.41 Hz): the first note's period is 48000 / 82.41 samples.
    const AudioBuffer phrase = pluckedStringPhrase(48000);
    const std::vector<double>& x = phrase.channels[0];
    const auto correlation = [&](size_t lag) {
        double sum = 0.0;
        // The autocorrelation runs over frames 2000 to 11999, past the pluck's start. With the
        // largest lag of 899, x[i + lag] reaches at most index 12898, well inside the phrase.
        for (size_t i = 2000; i < 12000; ++i) {
            sum += x[i] * x[i + lag];
        }
        return sum;
    };
    size_t best = 0;
    // Lags 300 to 899 bracket the expected period of about 582.4 samples (48000 / 82.41). The lag
    // with the largest correlation is taken as the period and must land within 2 samples of it.
    for (size_t lag = 300; lag < 900; ++lag) {
        // best is 0 only before the first lag, so the first lag seeds the search.
        // correlation(best) is recomputed on each comparison.
        if (best == 0 || correlation(lag) > correlation(best)) {
            best = lag;
        }
    }
    EXPECT_NEAR(static_cast<double>(best), 48000.0 / 82.41, 2.0);
}

TEST(LevelSummary, MeasuresPeakAndRmsOverAllChannels)
{
    AudioBuffer audio;
    audio.sampleRate = 48000;
    // Peak is the largest absolute sample over both channels, 1.0, which is 0.00 dBFS. The squares
    // sum to 4 × 0.25 + 1.0 = 2 over 8 samples, so RMS is sqrt(0.25) = 0.5, which is -6.02 dBFS.
    audio.channels = {{0.5, -0.5, 0.5, -0.5}, {0.0, 0.0, 0.0, -1.0}};
    const LevelSummary level = LevelSummary::of(audio);
    EXPECT_EQ(level.peak, 1.0);
    EXPECT_DOUBLE_EQ(level.rms, std::sqrt((4 * 0.25 + 1.0) / 8.0));
    EXPECT_EQ(level.describe(), "peak 0.00 dBFS, RMS -6.02 dBFS");
    // An empty buffer has no samples, so both levels print as -inf dBFS.
    EXPECT_EQ(LevelSummary::of(AudioBuffer {}).describe(), "peak -inf dBFS, RMS -inf dBFS");
}

} // namespace
} // namespace keltor::host
