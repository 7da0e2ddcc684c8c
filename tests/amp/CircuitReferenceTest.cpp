// The model's main-domain circuit (C1987X<double>::processMain) against the plain
// reference circuit of CircuitReference.h, sample for sample, in every channel mode,
// driven hard enough that the supply sag, the bias envelope, the triode stages' grid
// current and bias tracking, the output curve and (in cases of their own) the
// overload replacement all take part.
//
// Tolerance: both run in double from the same coefficients and states, but they sum
// and multiply in different orders, so each sample differs by a few rounding errors
// (about 1e-16 of the signal), which the networks' gains (states of up to a few
// hundred times the signal), the feedback loop and the slow bias and sag memories
// can raise by some orders of magnitude. 1e-9 of the run's peak output leaves room
// for that and is still a million times finer than any change of a step's constant,
// branch or operand, which moves the output by 1e-4 of full scale or more.
#include "AmpRig.h"
#include "CircuitReference.h"
#include "GuitarSignal.h"

#include "dsp/core/FxFlags.h"
#include "params/ChannelMode.h"
#include "params/ParameterIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace keltor {
namespace {

struct Knob {
    int32_t id;
    double value;
};

enum class Runaway { None, ToneStack, PowerAmpLoop, SpeakerLoad };

struct ReferenceCase {
    std::string name;
    int32_t mode;
    int32_t mainRate = 96000;
    double inputLevel = 1.0; // peak level of the guitar signal's notes, before the model
    std::vector<Knob> knobs {};
    bool overloadFromStart = false;
    Runaway runaway = Runaway::None;
    bool envelopeRises = true; // the output is loud enough for the bias envelope to pass its threshold
    bool gridFloorReached = false; // the valve ahead of the tone stack is driven onto its grid-current floor
    double seconds = 0.6;
};

constexpr double kTolerance = 1e-9;

std::vector<ReferenceCase> referenceCases()
{
    std::vector<ReferenceCase> cases;
    const char* names[] = {"Ch1High", "Ch1Low", "Ch2High", "Ch2Low", "Jump", "Parallel", "Cascade", "ChHigh", "ChLow"};
    // Loudness knobs off their defaults: LOUDNESS2 at 0 would mute the Ch.2 paths, and a
    // sum of rotations other than 1 gives the stage ahead of the tone stack a grid floor
    // of its own. A high source resistance (no attenuator, low damping) lets the bias
    // envelope rise above its threshold.
    for (int32_t mode = 0; mode < kChannelModeCount; ++mode) {
        cases.push_back({.name = names[mode],
                         .mode = mode,
                         .knobs = {{Loudness1, 7}, {Loudness2, 6}, {Attenuator, 0}, {DumpingFactor, 3}},
                         .gridFloorReached = mode == 0 || mode >= 4});
    }
    for (int32_t mode = 0; mode < kChannelModeCount; ++mode) {
        cases.push_back({.name = std::string(names[mode]) + "QuietVolumes",
                         .mode = mode,
                         .inputLevel = 2.0,
                         .knobs = {{Loudness1, 2}, {Loudness2, 1.5}, {Master, 10}, {R1, 7}, {R2, 6}, {R11, 8}},
                         .envelopeRises = false});
    }
    cases.push_back({.name = "JumpAt44k", .mode = 4, .mainRate = 44100, .knobs = {{Loudness2, 8}, {Attenuator, 3}, {DumpingFactor, 2}}});
    cases.push_back({.name = "CascadeAt384k", .mode = 6, .mainRate = 384000, .knobs = {{Loudness2, 8}, {Attenuator, 1}, {DumpingFactor, 1}}, .seconds = 0.3});
    cases.push_back({.name = "ChHighColdBiasLowDamping",
                     .mode = 7,
                     .inputLevel = 1.5,
                     .knobs = {{PTubeBias, -48}, {DumpingFactor, 0}, {Attenuator, 0}, {Presence, 10}, {PresenceType, 1}, {R1, 8}, {R2, 3}}});
    // Overload: standing from the first sample, or tripped on the first sample by a network
    // whose memory has run away (the networks before it in the sample still run).
    cases.push_back({.name = "Ch1HighOverloaded", .mode = 0, .knobs = {{Loudness1, 8}}, .overloadFromStart = true, .envelopeRises = false});
    cases.push_back({.name = "JumpOverloaded", .mode = 4, .knobs = {{Loudness2, 8}}, .overloadFromStart = true, .envelopeRises = false});
    cases.push_back({.name = "ChLowOverloaded", .mode = 8, .overloadFromStart = true, .envelopeRises = false});
    cases.push_back({.name = "ParallelToneStackRunaway", .mode = 5, .knobs = {{Loudness2, 5}}, .runaway = Runaway::ToneStack, .envelopeRises = false});
    cases.push_back({.name = "CascadeLoopRunaway", .mode = 6, .knobs = {{Loudness2, 5}}, .runaway = Runaway::PowerAmpLoop, .envelopeRises = false});
    cases.push_back({.name = "ChHighSpeakerRunaway", .mode = 7, .runaway = Runaway::SpeakerLoad, .envelopeRises = false});
    return cases;
}

class CircuitReferenceTest : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(CircuitReferenceTest, ProcessMainFollowsTheReferenceCircuit)
{
    const ReferenceCase& c = GetParam();
    AmpRig<double> rig(c.mainRate);
    rig.values[ChMode] = c.mode;
    for (const Knob& knob : c.knobs) {
        rig.values[static_cast<std::size_t>(knob.id)] = knob.value;
    }
    rig.bringUp();
    C1987X<double>& amp = rig.amp;
    if (c.overloadFromStart) {
        amp.flags |= FxFlags::Overload;
    }
    switch (c.runaway) {
    case Runaway::ToneStack: amp.toneStackBank.states[0] = 1500.0; break;
    case Runaway::PowerAmpLoop: amp.powerAmpLoopBank.states[5] = 1e6; break;
    case Runaway::SpeakerLoad: amp.speakerLoadBank.states[3] = 1e6; break;
    case Runaway::None: break;
    }

    reference::Circuit circuit(amp);
    // The bias fields the reference computes are the ones the model holds.
    for (std::size_t k = 0; k < 4; ++k) {
        const TriodeStage<double>& stage = amp.triodeStages[k];
        EXPECT_NEAR(stage.biasFeedback, circuit.triode(k).biasFeedback, 1e-12) << "stage " << k + 1;
        EXPECT_NEAR(stage.gridSlope, circuit.triode(k).gridSlope, 1e-12) << "stage " << k + 1;
        EXPECT_NEAR(stage.gridFloor, circuit.triode(k).gridFloor, 1e-12) << "stage " << k + 1;
    }

    test::GuitarSignal signal(c.mainRate, c.inputLevel);
    const auto total = static_cast<std::size_t>(c.seconds * c.mainRate);
    std::vector<double> input(total);
    for (double& x : input) {
        x = signal.next()[0];
    }
    std::vector<double> model = input;
    std::vector<double> expected(total);
    // The model in blocks of varying length, the reference one sample at a time.
    for (std::size_t done = 0, block = 1; done < total; block = block * 7 % 509 + 1) {
        const std::size_t count = std::min(block, total - done);
        amp.processMain(model.data() + done, static_cast<int32_t>(count));
        done += count;
    }
    for (std::size_t i = 0; i < total; ++i) {
        expected[i] = circuit.step(input[i]);
    }

    double peak = 0.0;
    double worst = 0.0;
    std::size_t worstAt = 0;
    for (std::size_t i = 0; i < total; ++i) {
        ASSERT_TRUE(std::isfinite(model[i])) << "sample " << i;
        peak = std::max(peak, std::fabs(expected[i]));
        const double error = std::fabs(model[i] - expected[i]);
        if (!(error <= worst)) {
            worst = error;
            worstAt = i;
        }
    }
    ASSERT_GT(peak, 1e-3) << "the case plays no signal";
    EXPECT_LE(worst, kTolerance * peak) << "worst at sample " << worstAt << ": model " << model[worstAt]
                                        << ", reference " << expected[worstAt] << ", peak " << peak;
    EXPECT_EQ((amp.flags & FxFlags::Overload) != 0, circuit.overloaded());
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(amp.triodeStages[k].biasShift, circuit.triode(k).bias, 1e-9) << "stage " << k + 1;
    }
    EXPECT_NEAR(amp.sagGain.value, circuit.sagValue(), 1e-12);
    EXPECT_NEAR(amp.biasEnvelope.value, circuit.envelopeValue(), 1e-9);

    // The drive reaches what the case is meant to exercise.
    const reference::Reach& reach = circuit.reached();
    EXPECT_LT(reach.lowestSag, 0.995) << "the supply sag barely moved";
    if (c.overloadFromStart || c.runaway != Runaway::None) {
        // A runaway state may need a sample or two to trip its network's test.
        EXPECT_GE(reach.overloadedSamples, static_cast<int64_t>(total) - 2);
    } else {
        EXPECT_EQ(reach.overloadedSamples, 0);
    }
    if (c.gridFloorReached) {
        EXPECT_GT(circuit.triode(2).floorHits, 0) << "the grid-current floor was never reached";
    }
    if (c.envelopeRises) {
        EXPECT_GT(reach.envelopeAboveThreshold, static_cast<int64_t>(total / 20)) << "the bias envelope stayed low";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, CircuitReferenceTest, ::testing::ValuesIn(referenceCases()),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

} // namespace
} // namespace keltor
