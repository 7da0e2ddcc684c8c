// The noise gate: detector levels and speeds, the crossover's flat sum and its per-band
// thresholds, the strength rules, the hold of each mode and the off state.
#include "StageTestSupport.h"

#include "dsp/core/FloatBits.h"
#include "dsp/stages/NoiseGateStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace keltor::test {
namespace {

template <typename T>
class NoiseGateTest : public ::testing::Test {
protected:
    // Strength, rate, mode and threshold are applied in this order. The threshold comes last
    // because a gate with no mode keeps its threshold at 0, and a later mode switch does not
    // restore an earlier value.
    static NoiseGateStage<T> makeGate(GateMode mode, double rate, double threshold, double strength = 1.0)
    {
        NoiseGateStage<T> gate;
        gate.setStrength(static_cast<T>(strength));
        gate.setSampleRate(static_cast<T>(rate));
        gate.setMode(mode, static_cast<T>(rate));
        gate.setThreshold(static_cast<T>(threshold));
        return gate;
    }

    // The block is taken by value, processed in place and returned, so the caller's input stays
    // intact. The return value of process is dropped here.
    static std::vector<T> run(NoiseGateStage<T>& gate, std::vector<T> block, bool silent = false)
    {
        gate.process(block.data(), static_cast<int32_t>(block.size()), silent);
        return block;
    }
};

TYPED_TEST_SUITE(NoiseGateTest, SampleTypes);

// The crossover worked sample by sample with the lane sections and the lane detector, from
// a copy of a gate's state: the arithmetic the gate's vector loop must reproduce exactly.
template <typename T>
struct CrossoverReference {
    std::array<LaneFirstOrderSection<T, 4>, 3> sections;
    std::array<LaneBiquadSection<T, 4>, 4> biquads;
    GateLaneDetector<T> detector;
    OneLaneRamp<T> strength;

    // All filter, detector and ramp state is copied from the gate, so the reference starts exactly
    // where the gate stands.
    explicit CrossoverReference(const NoiseGateStage<T>& gate)
        : sections(gate.getCrossoverSections()), biquads(gate.getCrossoverBiquads()),
          detector(gate.getLaneDetectors()), strength(gate.getStrength())
    {
    }

    void process(std::vector<T>& block)
    {
        for (T& sample : block) {
            // The strength ramp steps before its value is read, one step per sample, just as the
            // gate's glide must.
            strength.advance();
            const T g = strength.current;
            // A NaN fails this comparison and an infinity exceeds max, so both become 0 before
            // reaching the filters.
            const T x = std::abs(sample) <= std::numeric_limits<T>::max() ? sample : T(0);
            // Three lanes carry the input and the fourth stays 0.
            std::array<T, 4> bands{x, x, x, T(0)};
            for (auto& section : sections) {
                bands = section.process(bands);
            }
            for (auto& section : biquads) {
                bands = section.process(bands);
            }
            const std::array<T, 4> e = detector.laneGains(bands);
            const T high = e[2];
            // The gains are nested: mid is never below high and low never below mid, so an open
            // higher band keeps the lower bands open.
            const T mid = std::max(e[1], high);
            const T low = std::max(e[0], mid);
            // Each band's factor is gain·g + (1 − g). At strength 0 every factor is 1, and the
            // bands sum as low − mid + high. At strength 0.25 a closed band still keeps 0.75.
            const T open = T(1) - g;
            sample = (low * g + open) * bands[0] - (mid * g + open) * bands[1] + (high * g + open) * bands[2];
        }
    }
};

using keltor::sameBits;

// The array overload compares raw bytes with memcmp, so NaNs with equal bits match and +0 differs
// from −0. keltor::sameBits covers the scalars.
template <typename T, std::size_t N>
bool sameBits(const std::array<T, N>& a, const std::array<T, N>& b)
{
    return std::memcmp(a.data(), b.data(), sizeof(T) * N) == 0;
}

TYPED_TEST(NoiseGateTest, BroadbandGainSettlesAtTheDetectorLevel)
{
    using T = TypeParam;
    // d = clamp(1600·|x| − 1600·threshold, 0, 1): 0 up to the threshold, 1 at 1/1600 above.
    const double threshold = 1e-4;
    struct Case {
        double level;
        double gain;
    };
    // For example, threshold + 0.25/1600 gives d = 1600·(0.25/1600) = 0.25. Half the threshold is
    // below it and gives 0.
    const Case cases[] = {{0.5 * threshold, 0.0}, {threshold + 0.25 / 1600.0, 0.25}, {threshold + 0.5 / 1600.0, 0.5},
                          {threshold + 1.0 / 1600.0, 1.0}, {0.5, 1.0}};
    for (const Case& c : cases) {
        auto gate = this->makeGate(GateMode::Broadband, 48000.0, threshold);
        const auto out = this->run(gate, std::vector<T>(48000, static_cast<T>(c.level)));
        // After one second of constant input the last output divided by the level is the settled
        // gain.
        EXPECT_NEAR(static_cast<double>(out.back()) / c.level, c.gain, 2e-3) << c.level;
    }
}

TYPED_TEST(NoiseGateTest, OpensAndClosesAtTheDetectorSpeed)
{
    using T = TypeParam;
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        // At 48000 Hz, k = 1.01/501 ≈ 0.0020160, the coefficient checked in
        // SpeedAndGlideAt48Kilohertz. Opening then takes about 380 samples to come within 10%.
        const double k = 1.01 / (rate / 96.0 + 1.0);
        // A level far above the threshold pulls the envelope towards 3·d: e = 1 − (1 − 3k)^n;
        // below the threshold it falls as a plain one-pole: e = (1 − k)^n.
        const double opening = std::ceil(std::log(0.1) / std::log(1.0 - 3.0 * k));
        const double closing = std::ceil(std::log(0.1) / std::log(1.0 - k));
        auto gate = this->makeGate(GateMode::Broadband, rate, 1e-5);
        // The buffer is four times the predicted opening time. The count stops at the first sample
        // at or above 0.45, which is 90% of 0.5; the +1 turns that index into a sample count.
        const auto open = this->run(gate, std::vector<T>(4 * static_cast<std::size_t>(opening), T(0.5)));
        std::size_t opened = 0;
        while (opened < open.size() && open[opened] < T(0.45)) {
            ++opened;
        }
        EXPECT_NEAR(static_cast<double>(opened + 1), opening, 1.0) << rate;
        // The same gate, now open, gets 5e-6, which is half the 1e-5 threshold. The count runs
        // until the output falls to 5e-7, a gain of 0.1.
        const auto shut = this->run(gate, std::vector<T>(4 * static_cast<std::size_t>(closing), T(5e-6)));
        std::size_t closed = 0;
        while (closed < shut.size() && shut[closed] > T(5e-7)) {
            ++closed;
        }
        EXPECT_NEAR(static_cast<double>(closed + 1), closing, 1.0) << rate;
    }
}

TYPED_TEST(NoiseGateTest, CrossoverSumsFlatWithEveryGainAtOne)
{
    using T = TypeParam;
    const double rate = 48000.0;
    // Strength 0 sets every band gain to 1; so does a level far above the thresholds.
    for (double strength : {0.0, 1.0}) {
        for (double hz : {40.0, 200.0, 500.0, 1000.0, 1450.0, 2000.0, 5000.0, 12000.0}) {
            // A threshold of −105 dB, about 5.6e-6, sits far below the 0.5 sine. With strength 1
            // every band is open; with strength 0 the gains are 1 anyway.
            auto gate = this->makeGate(GateMode::Crossover, rate, std::pow(10.0, -105.0 / 20.0), strength);
            const auto in = sine<T>(24000, hz, rate, 0.5);
            const auto out = this->run(gate, in);
            // The level is taken over the second half, after the filters and detectors have
            // settled, and must be within 0.02 dB of flat.
            const double level = decibels(rms(out, 12000, 24000) / rms(in, 12000, 24000));
            EXPECT_NEAR(level, 0.0, 0.02) << hz << " Hz, strength " << strength;
        }
    }
}

TYPED_TEST(NoiseGateTest, CrossoverHighBandOpensTenTimesHigher)
{
    using T = TypeParam;
    const double rate = 48000.0;
    const double threshold = 1e-4;
    struct Case {
        double hz;
        double level;
        bool open;
    };
    // The low band opens at the threshold; the high band only above ten times it.
    const Case cases[] = {{200.0, 5 * threshold, true}, {5000.0, 5 * threshold, false}, {5000.0, 100 * threshold, true}};
    for (const Case& c : cases) {
        auto gate = this->makeGate(GateMode::Crossover, rate, threshold);
        const auto in = sine<T>(48000, c.hz, rate, c.level);
        const auto out = this->run(gate, in);
        const double ratio = rms(out, 24000, 48000) / rms(in, 24000, 48000);
        if (c.open) {
            EXPECT_GT(ratio, 0.5) << c.hz << " Hz at " << c.level;
        } else {
            EXPECT_LT(ratio, 1e-3) << c.hz << " Hz at " << c.level;
        }
    }
}

TYPED_TEST(NoiseGateTest, CrossoverMatchesTheLaneSectionsAndDetectorBitForBit)
{
    using T = TypeParam;
    constexpr T kMax = std::numeric_limits<T>::max();
    constexpr T kTiny = std::numeric_limits<T>::denorm_min();
    const T nan = std::numeric_limits<T>::quiet_NaN();
    const T inf = std::numeric_limits<T>::infinity();
    // A burst that rises from far below the threshold to full scale and falls back, so every
    // band's level passes through both clamps and its envelope rises, falls and saturates.
    std::vector<T> burst = noise<T>(6000, 777U);
    for (std::size_t i = 0; i < burst.size(); ++i) {
        const double position = static_cast<double>(i) / static_cast<double>(burst.size());
        // The gain is 10^(−7 + 14·min(p, 1 − p)): 1e-7 at both ends, 1 in the middle, and 10^−3.5
        // at p = 0.25.
        burst[i] *= static_cast<T>(std::pow(10.0, -7.0 + 14.0 * std::min(position, 1.0 - position)));
    }
    // Values the input guard must zero, signed zeros and subnormals, and finite values large
    // enough to overflow the filter states into infinities and then NaNs.
    std::vector<T> special = noise<T>(3000, 99U);
    const T specials[] = {nan, -nan, inf, -inf, T(0), -T(0), kTiny, -kTiny, kMax, -kMax, kMax / T(3)};
    // Every seventh noise sample is replaced, cycling through the special values in order.
    for (std::size_t i = 0; i < special.size(); i += 7) {
        special[i] = specials[(i / 7) % std::size(specials)];
    }
    std::vector<T> zeros(600, T(-0.0));
    const std::vector<T>* signals[] = {&burst, &special, &zeros};
    // Block lengths and the strength asked for before each block: glides of 96 samples start
    // and end inside blocks, one is retargeted in flight, one lands on a block's last sample.
    struct Block {
        int32_t length;
        double strength;
    };
    // The blocks add up to 5705 samples, fed in order, and position wraps around the source
    // signal. A strength glide lasts 96 samples.
    const Block blocks[] = {{1, 1.0}, {17, 0.25}, {64, 0.25}, {333, 0.9}, {7, 0.0}, {89, 0.0},
                            {96, 0.6}, {1000, 1.0}, {2, 0.5}, {4096, 0.5}};
    for (const std::vector<T>* source : signals) {
        for (double threshold : {1e-4, 0.05}) {
            // The gate starts at strength 0.5, and the reference is copied right after, so both
            // begin from the same state for each signal and threshold.
            auto gate = this->makeGate(GateMode::Crossover, 48000.0, threshold, 0.5);
            CrossoverReference<T> reference(gate);
            std::size_t position = 0;
            for (const Block& b : blocks) {
                // The gate and the reference get the same target before each block, so their ramps
                // must stay in step.
                gate.setStrength(static_cast<T>(b.strength));
                reference.strength.setTarget(static_cast<T>(b.strength));
                std::vector<T> block(static_cast<std::size_t>(b.length));
                for (T& v : block) {
                    v = (*source)[position++ % source->size()];
                }
                std::vector<T> expected = block;
                reference.process(expected);
                gate.process(block.data(), b.length, false);
                for (std::size_t i = 0; i < block.size(); ++i) {
                    // A bitwise comparison catches any difference in rounding order, NaN payload
                    // or zero sign between the vector loop and the reference.
                    ASSERT_TRUE(sameBits(block[i], expected[i]))
                        << "sample " << position - block.size() + i << ": " << block[i] << " vs " << expected[i];
                }
                // After each block, the ramp, the detector envelopes and every section and biquad
                // state must also match bit for bit, so drift that has not yet reached the output
                // still fails.
                ASSERT_TRUE(sameBits(gate.getStrength().current, reference.strength.current));
                ASSERT_EQ(gate.getStrength().busy, reference.strength.busy);
                ASSERT_EQ(gate.getStrength().counter, reference.strength.counter);
                ASSERT_TRUE(sameBits(gate.getLaneDetectors().envelope, reference.detector.envelope));
                for (std::size_t k = 0; k < reference.sections.size(); ++k) {
                    ASSERT_TRUE(sameBits(gate.getCrossoverSections()[k].state, reference.sections[k].state)) << k;
                }
                for (std::size_t k = 0; k < reference.biquads.size(); ++k) {
                    ASSERT_TRUE(sameBits(gate.getCrossoverBiquads()[k].state1, reference.biquads[k].state1)) << k;
                    ASSERT_TRUE(sameBits(gate.getCrossoverBiquads()[k].state2, reference.biquads[k].state2)) << k;
                }
            }
        }
    }
}

TYPED_TEST(NoiseGateTest, StrengthZeroLeavesBroadbandAndPhaseKeepUnchanged)
{
    using T = TypeParam;
    const auto in = noise<T>(4096);
    for (GateMode mode : {GateMode::Broadband, GateMode::PhaseKeep}) {
        // A threshold of 0.9 with strength 0: the output must match the input within eight sample
        // tolerances in both modes.
        auto gate = this->makeGate(mode, 48000.0, 0.9, 0.0);
        const auto out = this->run(gate, in);
        for (std::size_t i = 0; i < in.size(); ++i) {
            ASSERT_NEAR(out[i], in[i], 8 * sampleTolerance<T>()) << i;
        }
    }
}

TYPED_TEST(NoiseGateTest, PhaseKeepClosesOnQuietInputAndPassesLoudInput)
{
    using T = TypeParam;
    const auto loud = noise<T>(24000);
    auto gate = this->makeGate(GateMode::PhaseKeep, 48000.0, 1e-4);
    const auto out = this->run(gate, loud);
    // Loud noise passes within 0.5 dB over the second half.
    EXPECT_NEAR(decibels(rms(out, 12000, 24000) / rms(loud, 12000, 24000)), 0.0, 0.5);
    std::vector<T> quiet(24000);
    for (std::size_t i = 0; i < quiet.size(); ++i) {
        // The same gate then gets the noise scaled by 5e-5. Its output over the second half must
        // fall below a thousandth of the input.
        quiet[i] = static_cast<T>(5e-5) * loud[i];
    }
    const auto gated = this->run(gate, quiet);
    EXPECT_LT(rms(gated, 12000, 24000), 1e-3 * rms(quiet, 12000, 24000));
}

TYPED_TEST(NoiseGateTest, HoldLengthsFollowTheMode)
{
    using T = TypeParam;
    struct Case {
        GateMode mode;
        double rate;
        int32_t hold;
    };
    // The hold is 6 ms in Crossover and 3 ms in PhaseKeep, rounded down. At 44100 Hz, 264.6
    // becomes 264 and 132.3 becomes 132.
    const Case cases[] = {{GateMode::Crossover, 48000.0, 288}, {GateMode::Crossover, 44100.0, 264},
                          {GateMode::Crossover, 96000.0, 576}, {GateMode::PhaseKeep, 48000.0, 144},
                          {GateMode::PhaseKeep, 44100.0, 132}};
    for (const Case& c : cases) {
        auto gate = this->makeGate(c.mode, c.rate, 1e-4);
        EXPECT_EQ(gate.getHoldLength(), c.hold) << c.rate;
        // After signal, silent blocks are computed until the hold has passed, then skipped.
        this->run(gate, noise<T>(64));
        std::vector<T> block(static_cast<std::size_t>(c.hold - 1), T(0));
        // A silent block shorter than the hold is still processed, and process returns false.
        EXPECT_FALSE(gate.process(block.data(), c.hold - 1, true));
        EXPECT_FALSE(gate.isSilent());
        block.assign(1, T(0));
        // The sample that completes the hold marks the gate silent, though this call still returns
        // false.
        EXPECT_FALSE(gate.process(block.data(), 1, true));
        EXPECT_TRUE(gate.isSilent());
        block.assign(16, T(0.5));
        // Once silent, a silent block returns true and is left untouched, so its 0.5 values
        // remain.
        EXPECT_TRUE(gate.process(block.data(), 16, true));
        EXPECT_EQ(block, std::vector<T>(16, T(0.5)));
    }
    // Broadband has no hold once a rate is set in that mode.
    NoiseGateStage<T> gate;
    // A default gate given only a rate reports a hold of 0.
    gate.setSampleRate(T(48000));
    EXPECT_EQ(gate.getHoldLength(), 0);
}

TYPED_TEST(NoiseGateTest, SpeedAndGlideAt48Kilohertz)
{
    using T = TypeParam;
    auto gate = this->makeGate(GateMode::Crossover, 48000.0, 1e-4);
    // The broadband detector and crossover lane 2 share the coefficient 1.01/(48000/96 + 1) =
    // 1.01/501.
    EXPECT_NEAR(static_cast<double>(gate.getDetectors()[0].coefficient), 0.0020159680638722555, 1e-9);
    EXPECT_NEAR(static_cast<double>(gate.getLaneDetectors().coefficient[2]), 0.0020159680638722555, 1e-9);
    EXPECT_EQ(gate.getStrength().length, 96);
    // The new target starts a glide, but the current value stays at 1 until samples are processed.
    gate.setStrength(T(0.25));
    EXPECT_TRUE(gate.getStrength().busy);
    EXPECT_EQ(gate.getStrength().current, T(1));
    // After 95 of the 96 glide samples the ramp is still busy. The 96th lands exactly on 0.25.
    this->run(gate, std::vector<T>(95, T(0.5)));
    EXPECT_TRUE(gate.getStrength().busy);
    this->run(gate, std::vector<T>(1, T(0.5)));
    EXPECT_EQ(gate.getStrength().current, T(0.25));
}

TYPED_TEST(NoiseGateTest, OffPassesTheBlockAndItsFlagAndIgnoresThresholds)
{
    using T = TypeParam;
    NoiseGateStage<T> gate;
    gate.setSampleRate(T(48000));
    gate.setThreshold(T(0.5));
    // A gate with no mode ignores the threshold and reports 0.
    EXPECT_EQ(gate.getThreshold(), T(0));
    gate.setStrength(T(0.5));
    // With no mode set, strength skips the 96-sample glide and takes the new value at once.
    EXPECT_EQ(gate.getStrength().current, T(0.5)); // jumps while the gate is off
    const auto in = noise<T>(128);
    for (bool silent : {false, true}) {
        auto block = in;
        // Off, the gate returns the silent flag it was given and leaves the block as it was.
        EXPECT_EQ(gate.process(block.data(), 128, silent), silent);
        EXPECT_EQ(block, in);
    }
    // The next mode switch takes the threshold only when it is applied again.
    gate.setMode(GateMode::Crossover, T(48000));
    EXPECT_EQ(gate.getThreshold(), T(0));
    gate.setThreshold(T(1e-3));
    EXPECT_EQ(gate.getThreshold(), T(1e-3));
    // Lane 2's offset scales the threshold by 10 and by 3000: at 1e-3 it is −30.
    EXPECT_NEAR(static_cast<double>(gate.getLaneDetectors().offset[2]), -10.0 * 1e-3 * 3000.0, 1e-3);
}

TYPED_TEST(NoiseGateTest, SurvivesSamplesThatAreNotNumbers)
{
    using T = TypeParam;
    for (GateMode mode : {GateMode::Broadband, GateMode::PhaseKeep, GateMode::Crossover}) {
        auto gate = this->makeGate(mode, 48000.0, 1e-4);
        auto block = noise<T>(256);
        block[10] = std::numeric_limits<T>::quiet_NaN();
        block[20] = std::numeric_limits<T>::infinity();
        // NaN and infinity enter in one block, and the following block of plain noise must be
        // finite in every mode.
        this->run(gate, block);
        const auto out = this->run(gate, noise<T>(256));
        for (T v : out) {
            ASSERT_TRUE(std::isfinite(v));
        }
    }
}

TYPED_TEST(NoiseGateTest, DesignsWithoutARateStayFinite)
{
    using T = TypeParam;
    for (GateMode mode : {GateMode::Broadband, GateMode::PhaseKeep, GateMode::Crossover}) {
        // A zero and a negative rate: the gate must still design its filters and give finite
        // output for each mode.
        for (double rate : {0.0, -48000.0}) {
            auto gate = this->makeGate(mode, rate, 1e-4);
            const auto out = this->run(gate, noise<T>(512));
            for (T v : out) {
                ASSERT_TRUE(std::isfinite(v)) << rate;
            }
        }
    }
}

} // namespace
} // namespace keltor::test
