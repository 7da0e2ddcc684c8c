// The room: comb and allpass lengths per rate, loop gains and damping, level at Ambience 2
// and 10, decay of a sustained input, its first samples against a prediction (fade-in
// after a reset, mono and stereo sums) and the silence rule.
#include "StageTestSupport.h"

#include "dsp/stages/RoomAmbience.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace keltor::test {
namespace {

template <typename T>
class RoomAmbienceTest : public ::testing::Test {
protected:
    static RoomAmbience<T> makeRoom(double rate, double ambience)
    {
        RoomAmbience<T> room;
        room.init(BuiltInRoomConfig<T>, T(0.5));
        room.setSampleRate(static_cast<T>(rate));
        room.setLevel(static_cast<T>(ambience / 10.0));
        room.snapLevel();
        return room;
    }

    struct Stereo {
        std::vector<T> left;
        std::vector<T> right;
    };

    // The room alone: added to silent outputs.
    static Stereo runStereo(RoomAmbience<T>& room, const std::vector<T>& in, bool silent = false)
    {
        Stereo out{std::vector<T>(in.size()), std::vector<T>(in.size())};
        room.processStereo(out.left.data(), out.right.data(), in.data(), static_cast<int32_t>(in.size()), silent);
        return out;
    }
};

TYPED_TEST_SUITE(RoomAmbienceTest, SampleTypes);

// A prediction of the room at 48 kHz, written from its structure: eight combs, each a
// delay (1381 to 1913 samples) whose taps fade in after a reset, a one-pole damping
// y = (1 - a)*r + a*y[-1] with half power at 2800 Hz, and Schroeder allpasses
// u = x + g*u[-D], y = u[-D] - g*u with g = 0.7. For a constant input of 1 every comb
// reads the same ones until the shortest comb recirculates (1914 + 1381 samples), so
// up to there the room's output is known exactly.
constexpr std::size_t kPredictedSamples = 1914 + 1381;
constexpr double kLevelAtTen = 0.5;

double dampingCoefficient()
{
    const double c = 2.0 - std::cos(2.0 * std::numbers::pi * 2800.0 / 48000.0);
    return c - std::sqrt(c * c - 1.0);
}

// One comb's output for a constant input of 1 after a reset: silent while any tap could
// still read old contents (up to the longest comb, 1913 samples), then faded in over
// 96 samples.
std::vector<double> predictedCombOutput(std::size_t count)
{
    const double a = dampingCoefficient();
    std::vector<double> y(count, 0.0);
    double state = 0.0;
    for (std::size_t n = 0; n < count; ++n) {
        const double written = static_cast<double>(n);
        const double fade = std::clamp((written - 1913.0) / 96.0, 0.0, 1.0);
        state = (1.0 - a) * fade + a * state;
        y[n] = state;
    }
    return y;
}

std::vector<double> scaled(std::vector<double> x, double gain)
{
    for (double& v : x) {
        v *= gain;
    }
    return x;
}

std::vector<double> seriesAllpasses(std::vector<double> x, std::initializer_list<std::size_t> delays)
{
    const double g = 0.7;
    for (const std::size_t delay : delays) {
        std::vector<double> u(x.size(), 0.0);
        for (std::size_t n = 0; n < x.size(); ++n) {
            const double delayed = n >= delay ? u[n - delay] : 0.0;
            u[n] = x[n] + g * delayed;
            x[n] = delayed - g * u[n];
        }
    }
    return x;
}

template <typename T>
void expectSamples(const std::vector<T>& actual, const std::vector<double>& expected, const char* what)
{
    double peak = 0.0;
    for (const double v : expected) {
        peak = std::max(peak, std::abs(v));
    }
    const double allowed = (sizeof(T) == sizeof(float) ? 1e-5 : 1e-12) * peak;
    for (std::size_t n = 0; n < expected.size(); ++n) {
        ASSERT_NEAR(static_cast<double>(actual[n]), expected[n], allowed) << what << ", sample " << n;
    }
}

TYPED_TEST(RoomAmbienceTest, CombAndAllpassLengthsAtEachRate)
{
    struct Case {
        double rate;
        std::array<int32_t, 8> combs;
        std::array<int32_t, 4> allpasses;
        uint64_t combRing;
        uint64_t allpassRing;
    };
    const Case cases[] = {
        {44100.0, {1757, 1529, 1399, 1332, 1675, 1597, 1469, 1271}, {221, 76, 237, 83}, 2048, 256},
        {48000.0, {1913, 1664, 1523, 1447, 1821, 1733, 1597, 1381}, {240, 83, 257, 89}, 2048, 512},
        {96000.0, {3826, 3329, 3047, 2895, 3643, 3467, 3197, 2767}, {480, 167, 517, 179}, 4096, 1024},
    };
    for (const Case& c : cases) {
        auto room = this->makeRoom(c.rate, 2.0);
        EXPECT_EQ(room.getCombLengths(), c.combs) << c.rate;
        EXPECT_EQ(room.getAllpassLengths(), c.allpasses) << c.rate;
        EXPECT_EQ(room.getCombLine().allocatedLength, c.combRing) << c.rate;
        EXPECT_EQ(room.getAllpassLine().allocatedLength, c.allpassRing) << c.rate;
        EXPECT_EQ(room.getHoldLength(), static_cast<int32_t>(2 * c.rate)) << c.rate; // twice RT60
    }
}

TEST(RoomMakeCoprimeTest, BumpsTheLaterLengthOfTheFirstSharedPairUntilNoneIsLeft)
{
    std::array<int32_t, 3> lengths{6, 4, 9};
    RoomAmbience<double>::makeCoprime(lengths);
    EXPECT_EQ(lengths, (std::array<int32_t, 3>{6, 5, 11}));
    std::array<int32_t, 4> ones{1, 1, 1, 1};
    RoomAmbience<double>::makeCoprime(ones);
    EXPECT_EQ(ones, (std::array<int32_t, 4>{1, 1, 1, 1}));
    std::array<int32_t, 4> allpasses{240, 83, 257, 89}; // 48 kHz: coprime already
    RoomAmbience<float>::makeCoprime(allpasses);
    EXPECT_EQ(allpasses, (std::array<int32_t, 4>{240, 83, 257, 89}));
}

TYPED_TEST(RoomAmbienceTest, LoopGainsGiveTheDecayTimeAndDampingHasItsCorner)
{
    auto room = this->makeRoom(48000.0, 2.0);
    const auto& delays = BuiltInRoomConfig<double>.combDelaySeconds;
    for (std::size_t k = 0; k < 8; ++k) {
        // 60 dB in one second (RT60 = 1 s): 10^(−3·d).
        EXPECT_NEAR(static_cast<double>(room.getCombFeedback()[k]), std::pow(10.0, -3.0 * delays[k]), 1e-7) << k;
    }
    EXPECT_NEAR(static_cast<double>(room.getCombFeedback()[0]), 0.7593639926246094, 1e-7);
    EXPECT_NEAR(static_cast<double>(room.getCombFeedback()[7]), 0.8197548597961271, 1e-7);
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        auto r = this->makeRoom(rate, 2.0);
        // y = (1 − a)·r + a·y₋₁: unit gain at DC, half the power at 2800 Hz.
        const double a = static_cast<double>(r.getDampingCoefficient());
        const double w = 2.0 * std::numbers::pi * 2800.0 / rate;
        const double power = (1.0 - a) * (1.0 - a) / (1.0 - 2.0 * a * std::cos(w) + a * a);
        EXPECT_NEAR(power, 0.5, 1e-6) << rate;
    }
}

TYPED_TEST(RoomAmbienceTest, LevelAtAmbienceTwoAndTen)
{
    using T = TypeParam;
    auto quiet = this->makeRoom(48000.0, 2.0);
    auto loud = this->makeRoom(48000.0, 10.0);
    EXPECT_NEAR(static_cast<double>(quiet.getLevel().target), 0.1, 1e-7);
    EXPECT_NEAR(static_cast<double>(loud.getLevel().target), 0.5, 1e-7);
    const auto in = noise<T>(12000);
    const auto a = this->runStereo(quiet, in);
    const auto b = this->runStereo(loud, in);
    double reverb = 0.0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        ASSERT_NEAR(static_cast<double>(b.left[i]), 5.0 * a.left[i], 1e-5) << i;
        ASSERT_NEAR(static_cast<double>(b.right[i]), 5.0 * a.right[i], 1e-5) << i;
        reverb = std::max(reverb, std::abs(static_cast<double>(b.left[i])));
    }
    EXPECT_GT(reverb, 0.05);
    // The level glides over 2 ms (96 samples at 48 kHz).
    EXPECT_EQ(loud.getLevel().length, 96);
    loud.setLevel(T(0.2));
    EXPECT_TRUE(loud.getLevel().busy);
}

TYPED_TEST(RoomAmbienceTest, SustainedInputSettlesAndDiesAwayBy60DecibelsPerSecond)
{
    using T = TypeParam;
    const double rate = 48000.0;
    auto room = this->makeRoom(rate, 10.0);
    // A low tone, below the damping corner: its loops lose 60 dB per second.
    const auto tone = sine<T>(96000, 110.0, rate, 0.5);
    const auto held = this->runStereo(room, tone);
    const double early = rms(held.left, 48000, 72000);
    const double late = rms(held.left, 72000, 96000);
    EXPECT_NEAR(decibels(late / early), 0.0, 0.5);
    const auto tail = this->runStereo(room, std::vector<T>(48000, T(0)));
    const double first = rms(tail.left, 4800, 9600);
    const double second = rms(tail.left, 28800, 33600);
    EXPECT_NEAR(decibels(second / first), -30.0, 4.0); // 0.5 s apart
}

// From a reset (a rate change, or the lines rewound on entering silence) with the old
// contents still in the arrays, a constant input of 1: no tap sounds for the longest comb
// length plus one (1914 samples at 48 kHz), then the taps rise linearly over 2 ms (96
// samples) to full gain, exactly as the start of the prediction above.
TYPED_TEST(RoomAmbienceTest, CombsFadeInAfterAReset)
{
    using T = TypeParam;
    const std::size_t count = kPredictedSamples;
    const std::vector<T> ones(count, T(1));
    const auto combs = predictedCombOutput(count);
    const auto left = seriesAllpasses(scaled(combs, 4.0 * kLevelAtTen), {240, 83});
    const auto right = seriesAllpasses(scaled(combs, 4.0 * kLevelAtTen), {257, 89});

    auto fresh = this->makeRoom(48000.0, 10.0);
    auto rewound = this->makeRoom(48000.0, 10.0);
    this->runStereo(rewound, noise<T>(9600));
    rewound.enterSilence();
    for (auto* room : {&fresh, &rewound}) {
        SCOPED_TRACE(room == &fresh ? "after the rate is set" : "after entering silence");
        const auto out = this->runStereo(*room, ones);
        for (std::size_t i = 0; i < 1914; ++i) {
            ASSERT_EQ(out.left[i], T(0)) << i;
            ASSERT_EQ(out.right[i], T(0)) << i;
        }
        expectSamples(out.left, left, "left");
        expectSamples(out.right, right, "right");
    }
}

// The room plays out twice its RT60 (the tail 120 dB down) before it resets.
TYPED_TEST(RoomAmbienceTest, QuietTwoSecondsAfterSignalResetAndSilence)
{
    using T = TypeParam;
    auto room = this->makeRoom(48000.0, 2.0);
    this->runStereo(room, noise<T>(4800));
    EXPECT_FALSE(room.isSilent());
    std::vector<T> zeros(48000, T(0));
    this->runStereo(room, zeros, true);
    EXPECT_FALSE(room.isSilent());
    std::vector<T> left(48000, T(0));
    std::vector<T> right(48000, T(0));
    EXPECT_FALSE(room.processStereo(left.data(), right.data(), zeros.data(), 48000, true));
    EXPECT_TRUE(room.isSilent());
    left.assign(64, T(0.25));
    EXPECT_TRUE(room.processStereo(left.data(), right.data(), zeros.data(), 64, true));
    EXPECT_EQ(left, std::vector<T>(64, T(0.25)));
    EXPECT_EQ(room.getCombLine().fillCount, T(0));
}

TYPED_TEST(RoomAmbienceTest, AmbienceZeroLeavesTheOutputsAndTheFlag)
{
    using T = TypeParam;
    RoomAmbience<T> room;
    room.init(BuiltInRoomConfig<T>, T(0.5));
    room.setSampleRate(T(48000));
    room.setLevel(T(0));
    const auto in = noise<T>(256);
    for (bool silent : {false, true}) {
        auto block = in;
        EXPECT_EQ(room.processMono(block.data(), 256, silent), silent);
        EXPECT_EQ(block, in);
        std::vector<T> left = in;
        std::vector<T> right = in;
        EXPECT_EQ(room.processStereo(left.data(), right.data(), in.data(), 256, silent), silent);
        EXPECT_EQ(left, in);
        EXPECT_EQ(right, in);
    }
}

// Mono output adds half of the four allpasses in series over the sum of all eight combs;
// stereo adds allpasses 0 and 1 over combs 0 to 3 to the left and 2 and 3 over combs 4 to
// 7 to the right, at the full level.
TYPED_TEST(RoomAmbienceTest, MonoAddsHalfOfTheSeriesAllpassesOnAllCombs)
{
    using T = TypeParam;
    const std::size_t count = kPredictedSamples;
    const auto combs = predictedCombOutput(count);
    const auto expected = seriesAllpasses(scaled(combs, 0.5 * 8.0 * kLevelAtTen), {240, 83, 257, 89});

    auto room = this->makeRoom(48000.0, 10.0);
    std::vector<T> block(count, T(1));
    EXPECT_FALSE(room.processMono(block.data(), static_cast<int32_t>(count), false));
    std::vector<T> added(count);
    for (std::size_t i = 0; i < count; ++i) {
        added[i] = block[i] - T(1);
    }
    expectSamples(added, expected, "mono");
}

// Comb damping, ring positions, fill counters and the level ramp carry over from block to
// block: cuts through the fade-ins and through a level glide (also one that ends inside a
// block) give the bits of the uncut stream, for the stereo and the mono output.
TYPED_TEST(RoomAmbienceTest, CutIntoBlocksGivesTheBitsOfLongBlocks)
{
    using T = TypeParam;
    const auto in = noise<T>(6000, 3U);
    const std::size_t glideStart = 2500; // the level moves over 96 samples from here
    for (const bool stereo : {true, false}) {
        auto runCuts = [&](RoomAmbience<T>& room, const std::vector<std::size_t>& cuts) {
            typename RoomAmbienceTest<T>::Stereo out;
            std::size_t done = 0;
            for (const std::size_t end : cuts) {
                if (done == glideStart) {
                    room.setLevel(T(0.3));
                }
                const std::vector<T> part(in.begin() + static_cast<std::ptrdiff_t>(done),
                                          in.begin() + static_cast<std::ptrdiff_t>(end));
                if (stereo) {
                    const auto added = this->runStereo(room, part);
                    out.left.insert(out.left.end(), added.left.begin(), added.left.end());
                    out.right.insert(out.right.end(), added.right.begin(), added.right.end());
                } else {
                    std::vector<T> block = part;
                    room.processMono(block.data(), static_cast<int32_t>(block.size()), false);
                    out.left.insert(out.left.end(), block.begin(), block.end());
                }
                done = end;
            }
            return out;
        };
        auto whole = this->makeRoom(48000.0, 10.0);
        const auto expected = runCuts(whole, {glideStart, in.size()});
        auto cut = this->makeRoom(48000.0, 10.0);
        const auto out = runCuts(cut, {1, 200, 333, 1900, 1914, 2000, 2500, 2501, 2550, 2590, 2700, 4000, 4001, 6000});
        EXPECT_EQ(out.left, expected.left) << stereo;
        EXPECT_EQ(out.right, expected.right) << stereo;
        EXPECT_FALSE(cut.getLevel().busy) << stereo;
        EXPECT_EQ(cut.getLevel().current, whole.getLevel().current) << stereo;
        EXPECT_EQ(cut.getCombLine().writeIndex, whole.getCombLine().writeIndex) << stereo;
        EXPECT_EQ(cut.getCombLine().fillCount, whole.getCombLine().fillCount) << stereo;
        EXPECT_EQ(cut.getAllpassLine().writeIndex, whole.getAllpassLine().writeIndex) << stereo;
        EXPECT_EQ(cut.getAllpassLine().fillCount, whole.getAllpassLine().fillCount) << stereo;
    }
}

TYPED_TEST(RoomAmbienceTest, RateChangeKeepingTheRingKeepsTheArrays)
{
    using T = TypeParam;
    auto room = this->makeRoom(44100.0, 2.0);
    this->runStereo(room, noise<T>(4096));
    const T* combs = room.getCombLine().buffer.get();
    room.setSampleRate(T(48000));
    EXPECT_EQ(room.getCombLine().buffer.get(), combs);
    EXPECT_EQ(room.getCombLine().fillCount, T(0));
    EXPECT_EQ(room.getCombLine().writeIndex, 0U);
    EXPECT_EQ(room.getAllpassLine().allocatedLength, 512U);
}

TYPED_TEST(RoomAmbienceTest, SurvivesSamplesThatAreNotNumbers)
{
    using T = TypeParam;
    auto room = this->makeRoom(48000.0, 10.0);
    auto in = noise<T>(4096);
    in[100] = std::numeric_limits<T>::quiet_NaN();
    in[200] = -std::numeric_limits<T>::infinity();
    this->runStereo(room, in);
    const auto out = this->runStereo(room, noise<T>(8192));
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << i;
    }
}

TYPED_TEST(RoomAmbienceTest, WithoutARateOrAtRateZeroTheOutputStaysFinite)
{
    using T = TypeParam;
    const auto in = noise<T>(256);
    RoomAmbience<T> unset;
    unset.init(BuiltInRoomConfig<T>, T(0.5));
    unset.setLevel(T(1));
    auto block = in;
    EXPECT_FALSE(unset.processMono(block.data(), 256, false));
    EXPECT_EQ(block, in);
    auto room = this->makeRoom(0.0, 10.0);
    const auto out = this->runStereo(room, in);
    for (std::size_t i = 0; i < in.size(); ++i) {
        ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << i;
    }
}

} // namespace
} // namespace keltor::test
