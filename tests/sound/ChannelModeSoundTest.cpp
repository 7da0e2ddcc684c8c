// The channel modes heard through the plug-in: each mode has a sound of its own, each
// Low input is quieter than its High input, and the Ch.1 and Ch.2 Low inputs are their
// High inputs behind a 1:2 pad (the Low input fed twice the signal sounds exactly like
// the High input, distortion and all).
#include "BundleAmp.h"
#include "ModeNames.h"
#include "SoundTest.h"
#include "Spectrum.h"
#include "TestSignals.h"

#include "params/ChannelMode.h"
#include "params/ParameterIds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace keltor::test {
namespace {

constexpr double kRate = 48000.0;
// The circuit's output ramp after set-up lasts 0.5 s; the last 8192 samples are analysed.
constexpr double kSeconds = 0.7;
constexpr std::size_t kWindow = 8192;
// A softly picked guitar: at peaks of 0.5 the Ch.1 preamp is so far into saturation
// that its two inputs sound alike. Still some 40 dB above where the noise gate acts.
constexpr double kSoftPeak = 0.03;
constexpr std::size_t kOctaves = 8; // 50 Hz to 12.8 kHz

struct ModeSound {
    std::array<double, kOctaves> octaveDb {};
    double rmsDb = 0.0;
};

class ChannelModeSoundTest : public SoundTest {
protected:
    // Both volume knobs open (LOUDNESS2 defaults to 0, which mutes the Ch.2 paths), the
    // master halfway, the room off.
    ModeSound sound(ChannelMode mode, double peak)
    {
        const std::vector<Setting> settings = {
            {ChMode, static_cast<double>(mode)}, {Loudness2, 10.0}, {Master, 5.0}, {Ambience, 0.0}};
        std::string error;
        const std::vector<double> out = renderThroughBundle(
            *module, kRate, settings, partials(static_cast<std::size_t>(kSeconds * kRate), kRate, peak), error);
        EXPECT_EQ(error, "");
        ModeSound result;
        if (out.size() < kWindow) {
            return result;
        }
        const Spectrum spectrum(out, out.size() - kWindow, kWindow, kRate);
        double f = 50.0;
        for (double& level : result.octaveDb) {
            level = spectrum.bandDb(f, 2.0 * f);
            f *= 2.0;
        }
        double sum = 0.0;
        for (std::size_t i = out.size() - kWindow; i < out.size(); ++i) {
            sum += out[i] * out[i];
        }
        result.rmsDb = 10.0 * std::log10(sum / static_cast<double>(kWindow));
        return result;
    }
};

double largestDifference(const ModeSound& a, const ModeSound& b)
{
    double largest = 0.0;
    for (std::size_t k = 0; k < kOctaves; ++k) {
        largest = std::max(largest, std::fabs(a.octaveDb[k] - b.octaveDb[k]));
    }
    return largest;
}

TEST_F(ChannelModeSoundTest, EveryModeHasASoundOfItsOwn)
{
    std::array<ModeSound, kChannelModeCount> sounds;
    for (int32_t mode = 0; mode < kChannelModeCount; ++mode) {
        sounds[static_cast<std::size_t>(mode)] = sound(static_cast<ChannelMode>(mode), kSoftPeak);
    }
    for (std::size_t a = 0; a < sounds.size(); ++a) {
        for (std::size_t b = a + 1; b < sounds.size(); ++b) {
            EXPECT_GT(largestDifference(sounds[a], sounds[b]), 1.0)
                << modeName(static_cast<int32_t>(a)) << " and " << modeName(static_cast<int32_t>(b));
        }
    }
}

struct InputPair {
    ChannelMode high;
    ChannelMode low;
    bool padded;          // the Low input is the High input behind a 1:2 pad
    double minimumQuieter; // dB, Low below High for the same signal
};

constexpr std::array<InputPair, 3> kInputPairs = {{
    {ChannelMode::Ch1High, ChannelMode::Ch1Low, true, 1.5},
    {ChannelMode::Ch2High, ChannelMode::Ch2Low, true, 1.5},
    {ChannelMode::ChHigh, ChannelMode::ChLow, false, 1.0},
}};

TEST_F(ChannelModeSoundTest, EachLowInputIsQuieterThanItsHighInput)
{
    for (const InputPair& pair : kInputPairs) {
        SCOPED_TRACE(modeName(static_cast<int32_t>(pair.low)));
        const ModeSound high = sound(pair.high, kSoftPeak);
        const ModeSound low = sound(pair.low, kSoftPeak);
        EXPECT_GT(high.rmsDb - low.rmsDb, pair.minimumQuieter);
        if (pair.padded) {
            // Twice the signal into the Low input: the same sound as the High input, to
            // well within the 3 to 5 dB that part the two inputs at the same signal.
            const ModeSound lowTwice = sound(pair.low, 2.0 * kSoftPeak);
            for (std::size_t k = 0; k < kOctaves; ++k) {
                EXPECT_NEAR(lowTwice.octaveDb[k], high.octaveDb[k], 0.25) << "octave from " << 50 * (1 << k) << " Hz";
            }
        }
    }
}

} // namespace
} // namespace keltor::test
