// Every amplifier knob and part turned across its range under host automation while
// a chord plays, in every channel mode, at the lowest main rate (44.1 kHz without
// up-sampling, where the networks are most delicate) and at 48 kHz with the default
// up-sampling: every sample stays finite and within full scale, and the engine never
// has to fade the output out to rebuild a circuit that ran away.
#include "BundleAmp.h"
#include "DropoutDetector.h"
#include "KnobSweep.h"
#include "ModeNames.h"
#include "SoundTest.h"
#include "TestSignals.h"

#include "params/ChannelMode.h"
#include "params/ParameterIds.h"
#include "params/ParameterTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>

namespace keltor::test {
namespace {

struct SweepRate {
    double rate;
    double upSampling; // Up Sampling entry: 0 "Off", 2 "176.4/192kHz" (the default)
    const char* name;
};

constexpr std::array<SweepRate, 2> kSweepRates = {{
    {44100.0, 0.0, "At44100UpSamplingOff"},
    {48000.0, 2.0, "At48000"},
}};

// Full scale. The loudest sample of any sweep at Output 0 dB stays near 0.25
// (-12 dBFS); a network that runs away grows without bound, and anything that
// clips a DAW's fixed-point export at Output 0 dB from a normal-level chord is wrong.
constexpr double kCeiling = 1.0;
// A setting counts as quiet enough to explain a dropout when its own steady level is
// at most this far above the dropout's bottom.
constexpr double kQuietSettingDb = 6.0;
// A structural change fades the output by design: its fade begins with the block
// that carries the change and has its bottom 10 ms later.
constexpr double kChangeFadeSeconds = 0.025;

using SweepCase = std::tuple<std::size_t, int32_t>; // rate index, channel mode

double decibels(double level)
{
    return 20.0 * std::log10(std::max(level, 1e-12));
}

class BundleKnobSweepTest : public SoundTestWithParam<SweepCase> {
protected:
    const SweepRate& sweepRate() const { return kSweepRates[std::get<0>(GetParam())]; }
    int32_t mode() const { return std::get<1>(GetParam()); }

    // LOUDNESS2 at 5 as the model's own sweep has it (at its default of 0 the Ch.2 pot
    // mutes Cascade and the Ch.2 modes); the room off, so that its tail cannot fill a
    // dropout.
    std::vector<Setting> settings() const
    {
        return {{ChMode, static_cast<double>(mode())},
                {Loudness2, 5.0},
                {Ambience, 0.0},
                {UpSampling, sweepRate().upSampling}};
    }

    std::vector<double> startValues() const
    {
        std::vector<double> values(kAudioParameterCount);
        for (int32_t id = 0; id < kAudioParameterCount; ++id) {
            values[static_cast<std::size_t>(id)] = ParameterTable[static_cast<std::size_t>(id)].defaultValue;
        }
        for (const Setting& setting : settings()) {
            values[static_cast<std::size_t>(setting.id)] = setting.plain;
        }
        return values;
    }

    // The RMS of the chord through the amplifier held at one changed setting, once the
    // set-up's output ramp (0.5 s) has ended: over the last ten periods of 0.7 s.
    double steadyLevel(const SweepStep& step)
    {
        const auto key = std::make_pair(step.id, step.value);
        if (const auto known = steadyLevels.find(key); known != steadyLevels.end()) {
            return known->second;
        }
        std::vector<Setting> held = settings();
        held.push_back({step.id, step.value});
        const double rate = sweepRate().rate;
        std::string error;
        const std::vector<double> out =
            renderThroughBundle(*module, rate, held, chord(static_cast<std::size_t>(0.7 * rate), 0, rate), error);
        EXPECT_EQ(error, "");
        const auto window = std::min(out.size(), static_cast<std::size_t>(std::lround(10.0 * rate / 110.0)));
        double sum = 0.0;
        for (std::size_t i = out.size() - window; i < out.size(); ++i) {
            sum += out[i] * out[i];
        }
        const double level = window > 0 ? std::sqrt(sum / static_cast<double>(window)) : 0.0;
        steadyLevels.emplace(key, level);
        return level;
    }

    std::string describe(const std::vector<SweepStep>& steps) const
    {
        std::ostringstream text;
        int32_t id = -1;
        for (const SweepStep& step : steps) {
            if (step.id != id) {
                id = step.id;
                text << (text.tellp() > 0 ? "; " : "") << ParameterTable[static_cast<std::size_t>(id)].name << " (id "
                     << id << ")";
            }
            text << " " << step.value;
        }
        return text.str();
    }

    std::string where(double seconds) const
    {
        std::ostringstream text;
        text << modeName(mode()) << " at " << sweepRate().rate << " Hz, Up Sampling " << sweepRate().upSampling
             << ", " << seconds << " s into the sweep";
        return text.str();
    }

private:
    std::map<std::pair<int32_t, double>, double> steadyLevels;
};

TEST_P(BundleKnobSweepTest, EveryKnobStaysBoundedWithoutARunaway)
{
    const double rate = sweepRate().rate;
    BundleAmp amp(*module, rate, 512, settings());
    ASSERT_EQ(amp.error(), "");
    const SweepRecord record = sweepEveryKnob(amp, startValues());
    ASSERT_TRUE(record.processed) << where(static_cast<double>(record.output.size()) / rate);
    const std::vector<double>& out = record.output;

    const auto outOfBounds =
        std::find_if(out.begin(), out.end(), [](double v) { return !std::isfinite(v) || std::fabs(v) > kCeiling; });
    if (outOfBounds != out.end()) {
        const auto sample = static_cast<std::size_t>(outOfBounds - out.begin());
        ADD_FAILURE() << where(static_cast<double>(sample) / rate) << ": sample " << *outOfBounds << " while "
                      << describe(stepsBetween(record, sample, sample));
    }

    const auto fadeSamples = static_cast<std::size_t>(kChangeFadeSeconds * rate);
    for (const Dropout& dropout : DropoutDetector(rate).find(out)) {
        const std::vector<SweepStep> steps = stepsBetween(record, dropout.fallStart, dropout.bottom);
        const bool changeFade = std::any_of(record.steps.begin(), record.steps.end(), [&](const SweepStep& step) {
            return changesUnderFade(ParameterTable[static_cast<std::size_t>(step.id)])
                   && step.sample + fadeSamples >= dropout.fallStart && step.sample <= dropout.bottom;
        });
        if (changeFade) {
            continue;
        }
        // A fall without the fade's exact zero is the circuit's own response: a knob
        // that lowers the drive quickly leaves the next valve biased cold by the grid
        // current of the louder setting, and its level comes back as that bias recovers
        // (some 20 ms), as it does when a player drops from loud to soft.
        if (!hasFadeBottom(out, dropout.fallStart, dropout.bottom + fadeSamples)) {
            continue;
        }
        double quietest = 1.0;
        for (const SweepStep& step : steps) {
            quietest = std::min(quietest, steadyLevel(step));
        }
        if (decibels(quietest) <= decibels(dropout.bottomLevel) + kQuietSettingDb) {
            continue; // the knob passed a setting that is this quiet: not a dropout
        }
        ADD_FAILURE() << where(static_cast<double>(dropout.fallStart) / rate) << ": the engine's runaway fade ("
                      << dropout.depthDb() << " dB, RMS " << decibels(dropout.steadyLevel) << " to "
                      << decibels(dropout.bottomLevel) << " dBFS, through exactly 0) while " << describe(steps)
                      << "; the quietest of these settings holds at " << decibels(quietest) << " dBFS";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRateAndMode, BundleKnobSweepTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, kSweepRates.size()),
                                            ::testing::Range<int32_t>(0, kChannelModeCount)),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                             return std::string(kSweepRates[std::get<0>(info.param)].name) + "_"
                                    + modeName(std::get<1>(info.param));
                         });

} // namespace
} // namespace keltor::test
