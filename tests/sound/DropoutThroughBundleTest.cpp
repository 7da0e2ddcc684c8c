// The dropout detector on the plug-in's own output: every fade the engine makes (the
// change fade of a structural change, the runaway reaction) is found where it happens,
// and a loud transient that leaves the circuit running is not a dropout.
#include "BundleAmp.h"
#include "DropoutDetector.h"
#include "SoundTest.h"
#include "TestSignals.h"

#include "params/ChannelMode.h"
#include "params/ParameterIds.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>

namespace keltor::test {
namespace {

constexpr double kEventSeconds = 0.7; // after the set-up's output ramp (0.5 s)
constexpr double kLengthSeconds = 1.2;
constexpr double kBurstSeconds = 0.003;

struct FadeCase {
    const char* name;
    double rate;
    double upSampling;
    ChannelMode mode;
    double inputDb;
    double boostDb;
    std::optional<Setting> change; // a change at kEventSeconds
    bool burst;                    // a full-scale 19 kHz burst at kEventSeconds
    bool mustFade;                 // the engine fades here by design
};

constexpr std::array<FadeCase, 7> kFadeCases = {{
    {"steady chord", 44100.0, 0.0, ChannelMode::ChLow, 0.0, 0.0, std::nullopt, false, false},
    {"R1 changed in Ch.1 High", 48000.0, 2.0, ChannelMode::Ch1High, 0.0, 0.0, Setting {R1, 3.0}, false, true},
    {"R20 changed in Cascade", 44100.0, 0.0, ChannelMode::Cascade, 0.0, 0.0, Setting {R20, 5.5}, false, true},
    {"Ch.Mode changed to Ch.Low", 48000.0, 2.0, ChannelMode::ChHigh, 0.0, 0.0,
     Setting {ChMode, static_cast<double>(ChannelMode::ChLow)}, false, true},
    {"Up Sampling switched on", 44100.0, 0.0, ChannelMode::Jump, 0.0, 0.0, Setting {UpSampling, 1.0}, false, true},
    {"loud burst into Ch.High", 44100.0, 0.0, ChannelMode::ChHigh, 25.0, 20.0, std::nullopt, true, false},
    {"loud burst into Ch.Low without Boost", 44100.0, 0.0, ChannelMode::ChLow, 25.0, 0.0, std::nullopt, true, false},
}};

// Input and Boost at their tops and a 3 ms full-scale 19 kHz burst: Ch.Low without
// up-sampling trips the runaway test on it.
constexpr FadeCase kRunawayCase = {"loud burst into Ch.Low", 44100.0, 0.0, ChannelMode::ChLow, 25.0, 20.0,
                                   std::nullopt, true, false};

class DropoutThroughBundleTest : public SoundTest {
protected:
    // The chord (LOUDNESS2 at 5, room off) with the case's event, in blocks of 512;
    // a change rides in the block where it falls, at its offset.
    std::vector<double> render(const FadeCase& c)
    {
        BundleAmp amp(*module, c.rate, 512,
                      {{ChMode, static_cast<double>(c.mode)},
                       {Loudness2, 5.0},
                       {Ambience, 0.0},
                       {UpSampling, c.upSampling},
                       {Input, c.inputDb},
                       {Boost, c.boostDb}});
        EXPECT_EQ(amp.error(), "");
        std::vector<double> x = chord(static_cast<std::size_t>(kLengthSeconds * c.rate), 0, c.rate);
        const auto event = static_cast<std::size_t>(kEventSeconds * c.rate);
        if (c.burst) {
            for (std::size_t i = event; i < event + static_cast<std::size_t>(kBurstSeconds * c.rate); ++i) {
                x[i] = std::sin(2.0 * std::numbers::pi * 19000.0 * static_cast<double>(i) / c.rate);
            }
        }
        std::vector<double> out(x.size(), 0.0);
        for (std::size_t done = 0; done < x.size();) {
            const std::size_t count = std::min<std::size_t>(512, x.size() - done);
            std::vector<Change> changes;
            if (c.change && event >= done && event < done + count) {
                changes.push_back({c.change->id, static_cast<int32_t>(event - done), c.change->plain});
            }
            if (!amp.process(x.data() + done, out.data() + done, static_cast<int32_t>(count), changes)) {
                ADD_FAILURE() << "the plug-in refused a block";
                return {};
            }
            done += count;
        }
        return out;
    }

    // The detector's findings agree with the fades the engine made: each dropout holds
    // the bottom of a fade, and a fade is there only when a dropout was found.
    void expectAgreement(const FadeCase& c, const std::vector<double>& out)
    {
        const auto from = static_cast<std::size_t>((kEventSeconds - 0.1) * c.rate);
        const auto fadeSamples = static_cast<std::size_t>(0.025 * c.rate);
        const std::vector<Dropout> found = DropoutDetector(c.rate).find(out);
        for (const Dropout& dropout : found) {
            EXPECT_TRUE(hasFadeBottom(out, dropout.fallStart, dropout.bottom + fadeSamples))
                << "a dropout at " << static_cast<double>(dropout.fallStart) / c.rate << " s without a fade";
            EXPECT_NEAR(static_cast<double>(dropout.fallStart) / c.rate, kEventSeconds, 0.03);
        }
        EXPECT_EQ(!found.empty(), hasFadeBottom(out, from, out.size()));
    }
};

TEST_F(DropoutThroughBundleTest, EveryFadeOfTheEngineIsFoundAndNothingElse)
{
    for (const FadeCase& c : kFadeCases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> out = render(c);
        ASSERT_FALSE(out.empty());
        if (c.mustFade) {
            EXPECT_TRUE(hasFadeBottom(out, static_cast<std::size_t>(kEventSeconds * c.rate), out.size()));
        }
        expectAgreement(c, out);
    }
}

TEST_F(DropoutThroughBundleTest, ARunawayProvokedByALoudBurstIsFound)
{
    const std::vector<double> out = render(kRunawayCase);
    ASSERT_FALSE(out.empty());
    if (!hasFadeBottom(out, static_cast<std::size_t>(kEventSeconds * kRunawayCase.rate), out.size())) {
        GTEST_SKIP() << "the burst no longer trips the runaway test: nothing to find";
    }
    ASSERT_EQ(DropoutDetector(kRunawayCase.rate).find(out).size(), 1u);
    expectAgreement(kRunawayCase, out);
}

} // namespace
} // namespace keltor::test
