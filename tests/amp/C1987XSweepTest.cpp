// Robustness of the whole model at a normal playing level: no channel mode trips the
// runaway test at the default settings, and no knob or part at any point of its range,
// in any mode, trips it or lets a value that is not a number out.
#include "AmpRig.h"
#include "KnobPath.h"

#include "dsp/core/FxFlags.h"
#include "params/ChannelMode.h"
#include "params/ParameterTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace keltor {
namespace {

template <typename T>
class C1987XSweepTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(C1987XSweepTest, SampleTypes);

constexpr int32_t kRate = 48000;

// A guitar chord at a normal level: three partials of 0.2 each (peaks near 0.6).
template <typename T>
std::vector<T> chord(std::size_t count, std::size_t start, int32_t rate)
{
    std::vector<T> x(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(start + i) / rate;
        x[i] = static_cast<T>(0.2 * (std::sin(2.0 * std::numbers::pi * 110.0 * t) +
                                     std::sin(2.0 * std::numbers::pi * 440.0 * t) +
                                     std::sin(2.0 * std::numbers::pi * 1760.0 * t)));
    }
    return x;
}

template <typename T>
bool overloaded(const C1987X<T>& amp)
{
    return (amp.flags & FxFlags::Overload) != 0;
}

// The pre, main and post stages on one block (all three domains at one rate here).
template <typename T>
struct Player {
    AmpRig<T>& rig;
    int32_t rate;
    std::size_t position = 0;

    // True when every output sample is finite.
    bool play(std::size_t count)
    {
        std::vector<T> x = chord<T>(count, position, rate);
        position += count;
        const int32_t n = static_cast<int32_t>(count);
        rig.amp.processPre(x.data(), n);
        rig.amp.processMain(x.data(), n);
        rig.amp.processPost(x.data(), n);
        bool finite = true;
        for (const T v : x) {
            finite = finite && std::isfinite(v);
        }
        return finite;
    }
};

TYPED_TEST(C1987XSweepTest, NoModeTripsTheRunawayTestAtTheDefaults)
{
    using T = TypeParam;
    for (const double loudness2 : {0.0, 5.0}) {
        for (int32_t mode = 0; mode < kChannelModeCount; ++mode) {
            AmpRig<T> rig(kRate);
            rig.values[ChMode] = mode;
            rig.values[Loudness2] = loudness2;
            rig.bringUp();
            Player<T> player{rig, kRate};
            EXPECT_TRUE(player.play(kRate / 2)) << "mode " << mode;
            EXPECT_FALSE(overloaded(rig.amp)) << "mode " << mode << ", LOUDNESS2 " << loudness2;
        }
    }
}

// Every knob and part turned across its range in every mode, while a chord plays, with
// each change applied as the engine applies it (at once, or behind a rebuild). A knob at
// which something ran away or a sample was not a number fails the test (its first such
// value is reported).
template <typename T>
void turnEveryKnobInEveryMode(int32_t rate)
{
    const std::size_t glide = static_cast<std::size_t>(rate / 500); // 2 ms
    for (int32_t mode = 0; mode < kChannelModeCount; ++mode) {
        AmpRig<T> rig(rate);
        rig.values[ChMode] = mode;
        rig.values[Loudness2] = 5.0;
        rig.bringUp();
        Player<T> player{rig, rate};
        player.play(static_cast<std::size_t>(rate / 20));
        for (int32_t id = Attenuator; id < kAudioParameterCount; ++id) {
            const ParameterSpec& row = ParameterTable[static_cast<std::size_t>(id)];
            if (row.notAvailable != 0) {
                continue;
            }
            const bool rebuilds = row.updateClass == UpdateClass::Structural ||
                                  row.updateClass == UpdateClass::CircuitRebuild;
            int32_t failures = 0;
            for (const double value : knobPath(row, rig.values[static_cast<std::size_t>(id)])) {
                rig.setValue(id, value);
                if (rebuilds) {
                    rig.rebuild();
                }
                const bool finite = player.play(glide);
                if ((!finite || overloaded(rig.amp)) && failures++ == 0) {
                    ADD_FAILURE() << (sizeof(T) == sizeof(float) ? "float" : "double") << ", mode " << mode
                                  << ", id " << id << " at " << value << (finite ? ": Overload" : ": not a number");
                }
                // What the engine does after a runaway, so that the next case starts clean.
                if (overloaded(rig.amp)) {
                    rig.rebuild();
                    rig.amp.flags &= ~FxFlags::Overload;
                }
            }
        }
    }
}

// At every main rate: without up-sampling (44.1 and 48 kHz) the networks' fastest poles sit
// closest to z = -1, where a change of coefficients most easily excites them.
class KnobSweepTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(KnobSweepTest, TurningEveryKnobInEveryModeStaysInBounds)
{
    turnEveryKnobInEveryMode<float>(GetParam());
    turnEveryKnobInEveryMode<double>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(MainRates, KnobSweepTest, ::testing::ValuesIn(kMainRates),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return std::to_string(info.param); });

// Large jumps of a part value, as a preset load makes: the straight glide between the old
// and the new volume-network coefficients would pass through an unstable network.
struct PartJump {
    ChannelMode mode;
    int32_t id;
    double from;
    double to;
};

constexpr std::array<PartJump, 6> kPartJumps = {{
    {ChannelMode::Ch2High, VR4, 10.0, 0.0},
    {ChannelMode::Ch2Low, VR4, 10.0, 0.0},
    {ChannelMode::Parallel, VR4, 10.0, 0.0},
    {ChannelMode::Ch2High, R9, 8.0, 0.0},
    {ChannelMode::Ch2Low, R9, 8.0, 0.0},
    {ChannelMode::Ch2Low, VR4, 0.0, 10.0},
}};

TYPED_TEST(C1987XSweepTest, LargePartJumpsNeverGlideThroughAnUnstableNetwork)
{
    using T = TypeParam;
    for (const int32_t rate : {44100, 96000, 192000}) {
        for (const PartJump& jump : kPartJumps) {
            AmpRig<T> rig(rate);
            rig.values[ChMode] = static_cast<double>(jump.mode);
            rig.values[Loudness2] = 5.0;
            rig.values[static_cast<std::size_t>(jump.id)] = jump.from;
            rig.bringUp();
            Player<T> player{rig, rate};
            player.play(static_cast<std::size_t>(rate / 20));
            ASSERT_FALSE(overloaded(rig.amp));
            rig.setValue(jump.id, jump.to);
            const bool finite = player.play(static_cast<std::size_t>(rate / 10));
            const std::string where = std::to_string(rate) + " Hz, mode " +
                                      std::to_string(static_cast<int32_t>(jump.mode)) + ", id " +
                                      std::to_string(jump.id) + " to " + std::to_string(jump.to);
            EXPECT_TRUE(finite) << where;
            EXPECT_FALSE(overloaded(rig.amp)) << where;
        }
    }
}

// Every knob and part at either end of its range, set before the model is brought up.
TEST(C1987XSettingsTest, NoSettingTripsTheRunawayTest)
{
    constexpr int32_t rate = 96000;
    for (int32_t mode = 0; mode < kChannelModeCount; ++mode) {
        for (int32_t id = Attenuator; id < kAudioParameterCount; ++id) {
            const ParameterSpec& row = ParameterTable[static_cast<std::size_t>(id)];
            if (row.notAvailable != 0) {
                continue;
            }
            for (const double value : {row.minValue, row.maxValue}) {
                AmpRig<double> rig(rate);
                rig.values[ChMode] = mode;
                rig.values[Loudness2] = 5.0;
                rig.values[static_cast<std::size_t>(id)] = value;
                rig.bringUp();
                Player<double> player{rig, rate};
                EXPECT_TRUE(player.play(2048)) << "mode " << mode << ", id " << id << " at " << value;
                EXPECT_FALSE(overloaded(rig.amp)) << "mode " << mode << ", id " << id << " at " << value;
            }
        }
    }
}

} // namespace
} // namespace keltor
