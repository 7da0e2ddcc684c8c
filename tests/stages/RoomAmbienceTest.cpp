// The room: comb and allpass lengths per rate, loop gains and damping, level at Ambience 2
// and 10, decay of a sustained input, fade-in after a reset and the silence rule.
#include "StageTestSupport.h"

#include "dsp/stages/RoomAmbience.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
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

TYPED_TEST(RoomAmbienceTest, CombsFadeInAfterAReset)
{
    using T = TypeParam;
    auto room = this->makeRoom(48000.0, 10.0);
    const auto out = this->runStereo(room, std::vector<T>(2100, T(1)));
    for (std::size_t i = 0; i < 1914; ++i) {
        ASSERT_EQ(out.left[i], T(0)) << i;
        ASSERT_EQ(out.right[i], T(0)) << i;
    }
    EXPECT_NE(out.left[1914], T(0));
    // A linear rise over 96 samples: the first faded tap is 1/96 of the full one.
    EXPECT_NEAR(static_cast<double>(room.getCombLine().fadeInLength), 96.0, 1e-4);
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

TYPED_TEST(RoomAmbienceTest, MonoAddsHalfOfTheSeriesAllpassesOnAllCombs)
{
    using T = TypeParam;
    auto room = this->makeRoom(48000.0, 10.0);
    const auto in = noise<T>(24000);
    auto block = in;
    EXPECT_FALSE(room.processMono(block.data(), 24000, false));
    double reverb = 0.0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const double added = static_cast<double>(block[i]) - in[i];
        if (i < 1914) {
            ASSERT_EQ(added, 0.0) << i;
        }
        reverb = std::max(reverb, std::abs(added));
    }
    EXPECT_GT(reverb, 0.05);
    EXPECT_LT(reverb, 8.0);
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
