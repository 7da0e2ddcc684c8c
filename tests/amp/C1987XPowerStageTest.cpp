// The power-stage controls through the whole model: each moves the small-signal output
// by the ratio its circuit implies. The reference is the analogue power section around
// the loop: the tone-stack output t drives the loop (outputs H1 t, H2 t), the two
// phase-inverter halves (slopes kA, kB at their settled operating points) take t + y1
// and y2 - y1, the post-phase-inverter networks PA, PB feed the push-pull valves (slope
// Q' at the bias), and the speaker load L follows:
//   output / t = Q' L (-kA PA (1 + H1) - kB PB (H2 - H1)).
// The preamp ahead of t does not change with these controls, so the ratio of two
// settings' outputs is the ratio of this expression.
#include "AmpRig.h"
#include "SmallSignal.h"

#include "dsp/amp/ParameterDispatchValues.h"
#include "dsp/amp/PostPhaseInverterDesign.h"
#include "dsp/amp/PowerAmpLoopDesign.h"
#include "dsp/amp/SpeakerLoadImpedance.h"
#include "params/ChannelMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <numbers>
#include <vector>

namespace keltor {
namespace {

using Complex = std::complex<double>;

constexpr int32_t kRate = 96000;
const std::vector<double> kFrequencies = {120, 1000, 4000};

// Slope of the power valves' curve Q(u) at u = -bias, from its two parabolas
// (vertex 0.2371134 and curvature 2.1086957 up to 0.23, then vertex 0.33 and curvature 0.15).
double powerValveSlope(double biasVolts)
{
    const double u = -biasVolts * kPowerTubeBiasPerVolt;
    if (u <= 0.23) {
        return 2.0 * 2.1086957 * (0.2371134 - u);
    }
    return u < 0.33 ? 2.0 * 0.15 * (0.33 - u) : 0.0;
}

// Small-signal slope of a phase-inverter half at its operating point (zero input).
double halfSlope(const PhaseInverterHalf<double>& settled)
{
    PhaseInverterHalf<double> half = settled;
    const double v0 = half.biasFeedback * half.biasShift;
    auto output = [&half](double v) {
        double q = 0.0;
        half.gridCurrent(v, q);
        return v > 0.0 ? -half.plateCurve.evaluate(v) : q;
    };
    constexpr double step = 1e-9;
    return (output(v0 + step) - output(v0 - step)) / (2.0 * step);
}

template <std::size_t N>
Complex ratioAt(const Polynomial<N>& numerator, const Polynomial<N>& denominator, Complex s)
{
    return evaluatePolynomial(numerator, s) / evaluatePolynomial(denominator, s);
}

// The analogue power section of a brought-up model, from its part values and knobs.
std::vector<Complex> analoguePowerSection(const AmpRig<double>& rig)
{
    const C1987X<double>& amp = rig.amp;
    PowerAmpLoopParts loop;
    loop.presenceType = amp.presenceType;
    loop.presenceRotation = amp.presenceRotation;
    loop.ppiVolume = amp.ppiVolume;
    loop.r17 = amp.r17;
    loop.r18 = amp.r18;
    loop.r20 = amp.r20;
    loop.r21 = amp.r21;
    loop.r22 = amp.r22;
    loop.r23 = amp.r23;
    loop.r24 = amp.r24;
    loop.r25 = amp.r25;
    loop.vr8 = amp.vr8;
    loop.c12 = presenceCapacitance<double>(rig.values[C12]);
    loop.c14 = amp.c14;
    loop.c16 = amp.c16;
    loop.attenuatorStep = amp.attenuatorStep;
    loop.damping = amp.damping;
    const PowerAmpLoopTransfer closedLoop = powerAmpLoopTransfer(loop);
    const PowerAmpLoopScalars scalars = powerAmpLoopScalars(loop);

    PostPhaseInverterParts ppi;
    ppi.presenceType = amp.presenceType;
    ppi.r17 = amp.r17;
    ppi.r20 = amp.r20;
    ppi.r21 = amp.r21;
    ppi.vr8 = amp.vr8;
    ppi.r18 = amp.r18;
    ppi.r22 = amp.r22;
    ppi.r25 = amp.r25;
    ppi.ppiVolume = amp.ppiVolume;
    ppi.c14 = amp.c14;
    ppi.c16 = amp.c16;
    ppi.r23 = amp.r23;
    ppi.r24 = amp.r24;
    ppi.r34 = gridStopperResistance<double>(rig.values[R34]);
    ppi.r35 = gridStopperResistance<double>(rig.values[R35]);
    ppi.c15 = plateCapacitance<double>(rig.values[C15]);
    ppi.loopScalarA = scalars.a;
    ppi.loopScalarB = scalars.b;
    const PostPhaseInverterPolynomials pa = postPhaseInverterTransfer(PostPhaseInverterSide::A, ppi);
    const PostPhaseInverterPolynomials pb = postPhaseInverterTransfer(PostPhaseInverterSide::B, ppi);
    const SpeakerLoadTransfer load = speakerLoadTransfer(amp.attenuatorStep, amp.damping);

    const double valves = powerValveSlope(rig.values[PTubeBias]);
    const double kA = halfSlope(amp.phaseInverterHalves[0]);
    const double kB = halfSlope(amp.phaseInverterHalves[1]);
    std::vector<Complex> response;
    for (const double f : kFrequencies) {
        const Complex s(0.0, 2.0 * std::numbers::pi * f);
        const Complex a = evaluatePolynomial(closedLoop.a, s);
        const Complex h1 = evaluatePolynomial(closedLoop.b1, s) / a;
        const Complex h2 = evaluatePolynomial(closedLoop.b2, s) / a;
        const Complex toA = ratioAt(pa.numerator, pa.denominator, s);
        const Complex toB = ratioAt(pb.numerator, pb.denominator, s);
        response.push_back(valves * ratioAt(load.numerator, load.denominator, s) *
                           (-kA * toA * (1.0 + h1) - kB * toB * (h2 - h1)));
    }
    return response;
}

struct Measurement {
    std::vector<double> measured;  // |output| per frequency
    std::vector<double> predicted; // |analogue power section| per frequency
};

Measurement measure(int32_t id, double value)
{
    AmpRig<double> rig(kRate);
    rig.values[ChMode] = static_cast<int32_t>(ChannelMode::Ch1High);
    if (id >= 0) {
        rig.values[static_cast<std::size_t>(id)] = value;
    }
    rig.bringUp();
    Measurement m;
    for (const Complex& g : smallSignalResponse(rig, kFrequencies)) {
        m.measured.push_back(std::abs(g));
    }
    for (const Complex& h : analoguePowerSection(rig)) {
        m.predicted.push_back(std::abs(h));
    }
    return m;
}

struct PowerCase {
    int32_t id;
    double value;
    const char* what;
};

TEST(C1987XPowerStageTest, EachControlMovesTheOutputByTheRatioItsCircuitImplies)
{
    const std::vector<PowerCase> cases = {
        {PTubeBias, -25.0, "hotter bias"},       {PTubeBias, -45.0, "colder bias"},
        {Presence, 0.0, "presence off"},        {Presence, 10.0, "presence full"},
        {R21, 0.0, "feedback resistor shorted"}, {R21, 1.0, "2.2 k feedback resistor"},
        {R21, 10.0, "feedback open"},           {PpiVolume, 5.0, "PPI volume halfway"},
        {PpiVolume, 2.0, "PPI volume low"},     {Attenuator, 0.0, "attenuator bypassed"},
        {Attenuator, 4.0, "attenuator 70%"},    {Attenuator, 8.0, "attenuator 1%/5%"},
        {DumpingFactor, 0.0, "valve-amp damping"}, {DumpingFactor, 10.0, "PA-amp damping"},
        {PresenceType, 1.0, "2203/2204 presence"},
        {R17, 2.0, "R17"},   {R20, 3.0, "R20"},   {R22, 3.0, "R22"},  {R23, 1.0, "R23"},
        {R24, 1.0, "R24"},   {R25, 3.0, "R25"},   {VR8, 2.0, "VR8"},  {C12, 8.0, "C12"},
        {C14, 1.0, "C14"},   {C16, 1.0, "C16"},   {R34, 10.0, "R34"}, {R35, 10.0, "R35"},
        {C15, 6.0, "C15"},
    };
    const Measurement reference = measure(-1, 0.0);
    for (const PowerCase& c : cases) {
        const Measurement m = measure(c.id, c.value);
        for (std::size_t k = 0; k < kFrequencies.size(); ++k) {
            const double measured = m.measured[k] / reference.measured[k];
            const double implied = m.predicted[k] / reference.predicted[k];
            EXPECT_NEAR(measured / implied, 1.0, 0.02) << c.what << " at " << kFrequencies[k] << " Hz: measured "
                                                       << measured << ", implied " << implied;
        }
    }
}

// The same controls in plain terms, without the reference expression.
TEST(C1987XPowerStageTest, EachControlMovesTheOutputTheWayTheCircuitDoes)
{
    const Measurement reference = measure(-1, 0.0);
    auto ratio = [&reference](int32_t id, double value, double frequency) {
        const Measurement m = measure(id, value);
        const std::size_t k = static_cast<std::size_t>(
            std::find(kFrequencies.begin(), kFrequencies.end(), frequency) - kFrequencies.begin());
        return m.measured[k] / reference.measured[k];
    };
    // A hotter bias (less negative grid voltage) works the power valves on a steeper part
    // of their curve; a colder one brings them toward cut-off.
    EXPECT_GT(ratio(PTubeBias, -25.0, 1000), 2.0);
    EXPECT_LT(ratio(PTubeBias, -45.0, 1000), 0.3);
    // Presence takes feedback away at the top: more treble, bass untouched.
    EXPECT_GT(ratio(Presence, 10.0, 4000), 1.3);
    EXPECT_NEAR(ratio(Presence, 10.0, 120), 1.0, 0.05);
    // A larger feedback resistor feeds back less: more gain, most of all when open.
    const double shorted = ratio(R21, 0.0, 1000);
    const double small = ratio(R21, 1.0, 1000);
    const double open = ratio(R21, 10.0, 1000);
    EXPECT_LT(shorted, small);
    EXPECT_LT(small, 1.0);
    EXPECT_GT(open, 1.3);
    // PPI Volume at knob 5 passes 0.086 of the drive; the feedback loop makes up part of it.
    const double ppi = ratio(PpiVolume, 5.0, 1000);
    EXPECT_GT(ppi, 0.086);
    EXPECT_LT(ppi, 0.5);
    // A higher source resistance (the valve-amp end) lets the speaker's bass resonance
    // stand out against the mids; the PA end damps it.
    const double valveAmpBass = ratio(DumpingFactor, 0.0, 120) / ratio(DumpingFactor, 0.0, 1000);
    const double paAmpBass = ratio(DumpingFactor, 10.0, 120) / ratio(DumpingFactor, 10.0, 1000);
    EXPECT_GT(valveAmpBass, paAmpBass * 1.05);
}

} // namespace
} // namespace keltor
