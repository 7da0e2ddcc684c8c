// The whole amplifier model as a listener meets it: every channel mode and every tone
// control shapes the small-signal spectrum the way its circuit does.
#include "AmpRig.h"
#include "SmallSignal.h"

#include "params/ChannelMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace keltor {
namespace {

constexpr int32_t kRate = 48000;
using Settings = std::vector<std::pair<int32_t, double>>;

std::size_t bin(double frequency)
{
    const std::vector<double>& f = responseFrequencies();
    return static_cast<std::size_t>(std::find(f.begin(), f.end(), frequency) - f.begin());
}

// The small-signal response in dB of a model brought up in `mode` with `settings`.
// LOUDNESS2 is opened (10) unless the settings say otherwise: at its default of 0 the
// Ch.2 volume pot mutes the Ch.2 paths.
std::vector<double> modeResponse(int32_t mode, const Settings& settings = {})
{
    AmpRig<double> rig(kRate);
    rig.values[Loudness2] = 10.0;
    rig.values[ChMode] = mode;
    for (const auto& [id, value] : settings) {
        rig.values[static_cast<std::size_t>(id)] = value;
    }
    rig.bringUp();
    return responseDb(rig, responseFrequencies());
}

int32_t modeIndex(ChannelMode mode)
{
    return static_cast<int32_t>(mode);
}

TEST(C1987XSoundTest, EachChannelModeShapesTheSpectrumAsItsCircuit)
{
    std::array<std::vector<double>, kChannelModeCount> db;
    for (int32_t mode = 0; mode < kChannelModeCount; ++mode) {
        db[static_cast<std::size_t>(mode)] = modeResponse(mode);
    }
    auto at = [&db](ChannelMode mode, double frequency) {
        return db[static_cast<std::size_t>(modeIndex(mode))][bin(frequency)];
    };
    for (const double f : responseFrequencies()) {
        SCOPED_TRACE(testing::Message() << f << " Hz");
        // The Low inputs are the High inputs behind a 1:2 pad.
        EXPECT_NEAR(at(ChannelMode::Ch1Low, f) - at(ChannelMode::Ch1High, f), -6.02, 0.1);
        EXPECT_NEAR(at(ChannelMode::Ch2Low, f) - at(ChannelMode::Ch2High, f), -6.02, 0.1);
        // Parallel mixes both channels' full paths.
        EXPECT_GT(at(ChannelMode::Parallel, f), std::max(at(ChannelMode::Ch1High, f), at(ChannelMode::Ch2High, f)));
        // Jump joins both inputs: below the bright region it is louder than either channel.
        if (f <= 1000.0) {
            EXPECT_GT(at(ChannelMode::Jump, f), std::max(at(ChannelMode::Ch1High, f), at(ChannelMode::Ch2High, f)));
        }
    }
    // Ch.1's volume pot carries the bright capacitor: from 250 Hz to 4 kHz it rises far
    // more than Ch.2, whose network has none.
    const double ch1Tilt = at(ChannelMode::Ch1High, 4000) - at(ChannelMode::Ch1High, 250);
    const double ch2Tilt = at(ChannelMode::Ch2High, 4000) - at(ChannelMode::Ch2High, 250);
    EXPECT_GT(ch1Tilt - ch2Tilt, 6.0);
    // Cascade and Ch.High put a second preamp valve behind the first.
    for (const ChannelMode single : {ChannelMode::Ch1High, ChannelMode::Ch1Low, ChannelMode::Ch2High,
                                     ChannelMode::Ch2Low, ChannelMode::Jump, ChannelMode::Parallel,
                                     ChannelMode::ChLow}) {
        EXPECT_GT(at(ChannelMode::Cascade, 1000) - at(single, 1000), 20.0) << modeIndex(single);
        EXPECT_GT(at(ChannelMode::ChHigh, 1000) - at(single, 1000), 20.0) << modeIndex(single);
    }
    // Selecting any other mode changes the sound.
    for (std::size_t a = 0; a < db.size(); ++a) {
        for (std::size_t b = a + 1; b < db.size(); ++b) {
            double largest = 0.0;
            for (std::size_t k = 0; k < db[a].size(); ++k) {
                largest = std::max(largest, std::fabs(db[a][k] - db[b][k]));
            }
            EXPECT_GT(largest, 1.0) << "modes " << a << " and " << b;
        }
    }
}

TEST(C1987XSoundTest, EachVolumeKnobActsOnTheModesItBelongsTo)
{
    // LOUDNESS2 at 0 shorts the Ch.2 pot's wiper: the modes that pass through it fall silent.
    for (const ChannelMode mode : {ChannelMode::Ch2High, ChannelMode::Ch2Low, ChannelMode::Cascade}) {
        const std::vector<double> open = modeResponse(modeIndex(mode));
        const std::vector<double> shut = modeResponse(modeIndex(mode), {{Loudness2, 0.0}});
        EXPECT_LT(shut[bin(1000)], open[bin(1000)] - 60.0) << modeIndex(mode);
    }
    // LOUDNESS1 halfway turns Ch.1 down, less at the top where the bright capacitor bypasses the pot.
    const std::vector<double> full = modeResponse(modeIndex(ChannelMode::Ch1High));
    const std::vector<double> half = modeResponse(modeIndex(ChannelMode::Ch1High), {{Loudness1, 5.0}});
    EXPECT_LT(half[bin(250)], full[bin(250)] - 6.0);
    EXPECT_GT(half[bin(4000)] - full[bin(4000)], half[bin(250)] - full[bin(250)] + 3.0);
}

struct ToneCase {
    int32_t id;
    double from;
    double to;
    double boosted;    // frequency the change should raise most
    double elsewhere;  // frequency it should raise much less
    double minimumRise; // dB at `boosted`, and over the rise at `elsewhere`
};

TEST(C1987XSoundTest, EachToneControlMovesTheSpectrumInEveryMode)
{
    const std::vector<ToneCase> cases = {
        {Bass, 0.0, 10.0, 60.0, 4000.0, 6.0},
        {Middle, 0.0, 10.0, 500.0, 8000.0, 3.0},
        {Treble, 0.0, 10.0, 8000.0, 60.0, 6.0},
    };
    for (int32_t mode = 0; mode < kChannelModeCount; ++mode) {
        for (const ToneCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", id " << c.id);
            const std::vector<double> low = modeResponse(mode, {{c.id, c.from}});
            const std::vector<double> high = modeResponse(mode, {{c.id, c.to}});
            const double rise = high[bin(c.boosted)] - low[bin(c.boosted)];
            const double riseElsewhere = high[bin(c.elsewhere)] - low[bin(c.elsewhere)];
            EXPECT_GT(rise, c.minimumRise);
            EXPECT_GT(rise - riseElsewhere, c.minimumRise);
        }
        // The master pot halfway down takes some 20 dB off at every frequency.
        const std::vector<double> open = modeResponse(mode);
        const std::vector<double> master = modeResponse(mode, {{Master, 5.0}});
        for (std::size_t k = 0; k < open.size(); ++k) {
            EXPECT_LT(master[k] - open[k], -15.0) << "mode " << mode << ", " << responseFrequencies()[k] << " Hz";
        }
    }
}

// Gain of the post stage (Low shelf, High shelf, output gain) for a sine at the post rate.
double postGain(AmpRig<double>& rig, double frequency)
{
    const int32_t rate = rig.rates[PostDomain];
    const std::size_t window = static_cast<std::size_t>(rate / 10);
    std::vector<double> x(2 * window);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
    }
    rig.amp.processPost(x.data(), static_cast<int32_t>(x.size()));
    std::complex<double> sum = 0.0;
    for (std::size_t i = window; i < 2 * window; ++i) {
        sum += x[i] * std::polar(1.0, -2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
    }
    return 2.0 * std::abs(sum) / static_cast<double>(window);
}

TEST(C1987XSoundTest, LowAndHighShelveThePostStage)
{
    struct ShelfCase {
        int32_t id;
        double knob;
        double frequency;
        double expectedDb; // shelf gain far from the corner, over the output gain of 1.5
    };
    const std::vector<ShelfCase> cases = {
        {Low, 0.0, 20.0, -7.0},  {Low, 3.5, 20.0, 0.0},  {Low, 5.0, 20.0, 3.0},   {Low, 10.0, 20.0, 13.0},
        {Low, 10.0, 15000.0, 0.0}, {High, 0.0, 20000.0, -20.0}, {High, 10.0, 20000.0, 0.0},
        {High, 0.0, 30.0, 0.0},
    };
    for (const ShelfCase& c : cases) {
        AmpRig<double> rig(96000, 48000);
        rig.values[Low] = 3.5; // both flat unless the case sets one
        rig.values[High] = 10.0;
        rig.values[static_cast<std::size_t>(c.id)] = c.knob;
        rig.bringUp();
        rig.amp.snapAll(PostDomain);
        const double db = 20.0 * std::log10(postGain(rig, c.frequency) / 1.5);
        EXPECT_NEAR(db, c.expectedDb, 0.6) << "id " << c.id << " at " << c.knob << ", " << c.frequency << " Hz";
    }
}

} // namespace
} // namespace keltor
