// A second, plain implementation of the amplifier model's main-domain circuit, in
// double, one sample at a time, written step by step from the circuit's definition
// and sharing no per-sample code with C1987X: the integrator networks, the input
// sections, the valve curves, the triode stages with their coupling and tracked grid
// bias, the phase-inverter halves, the push-pull output valves, the speaker load, the
// output curve, the tail filters, the bias envelope, the supply sag and the overload
// replacement. It takes a snapshot of a settled model (the coefficients its designers
// computed, the curves, the states) and computes the triode stages' bias fields
// itself from the part values, then runs on its own. Coefficient glides are not
// modelled: the snapshot must be taken with every ramp at rest.
//
// It also counts how often each nonlinear branch was taken, so that a test can show
// that its input reaches them.
#pragma once

#include "dsp/amp/C1987X.h"
#include "dsp/core/FxFlags.h"
#include "params/ChannelMode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace keltor::reference {

// A saturating curve of quadratic pieces: identity below the knee is not part of it.
struct Curve {
    std::vector<double> thresholds;
    std::vector<double> vertices;
    std::vector<double> curvatures;
    std::vector<double> offsets;
    double knee = 0.0;

    // Above the last threshold the saturation level; otherwise the first region whose
    // threshold is not below v (region 0 for every v up to the first threshold).
    double operator()(double v) const
    {
        const std::size_t n = thresholds.size();
        if (v >= thresholds[n - 1]) {
            return offsets[n - 1];
        }
        std::size_t i = 0;
        while (v > thresholds[i]) {
            ++i;
        }
        const double d = v - vertices[i];
        return curvatures[i] * d * d + offsets[i];
    }

    double saturation() const { return offsets.back(); }
};

template <typename Q>
Curve curveOf(const Q& q)
{
    Curve c;
    c.thresholds.assign(q.thresholds.begin(), q.thresholds.end());
    c.vertices.assign(q.vertices.begin(), q.vertices.end());
    c.curvatures.assign(q.curvatures.begin(), q.curvatures.end());
    c.offsets.assign(q.offsets.begin(), q.offsets.end());
    c.knee = q.knee;
    return c;
}

struct Limit {
    double knee = 0.0;
    double limit = 0.0;
    double level = 0.0;
    double curvature = 1.0;
    double shift = 0.0;

    double operator()(double w) const
    {
        if (w <= knee) {
            return w;
        }
        if (w >= limit) {
            return level;
        }
        const double d = w - (knee + shift);
        return level - d * d * curvature;
    }
};

template <typename S>
Limit limitOf(const S& s)
{
    return {s.knee, s.limit, s.level, s.curvature, s.shift};
}

// A chain of integrator states: gains in lanes 0..n-1, then the taps of each output
// over (u, s0, s1, ...).
struct Network {
    std::vector<double> lanes;
    std::vector<double> states;
    std::size_t outputs = 1;

    // One sample: returns the outputs (one or two).
    std::array<double, 2> step(double x)
    {
        const std::size_t n = states.size();
        const std::vector<double> before = states;
        for (std::size_t i = 1; i < n; ++i) {
            states[i] = before[i] + lanes[i] * before[i - 1];
        }
        double u = x + before[0];
        for (std::size_t i = 1; i < n; ++i) {
            u += states[i];
        }
        states[0] = before[0] + lanes[0] * u;
        const std::size_t taps = (lanes.size() - n) / outputs;
        std::array<double, 2> y{0.0, 0.0};
        for (std::size_t out = 0; out < outputs; ++out) {
            for (std::size_t j = 0; j < taps; ++j) {
                const double w = j == 0 ? u : states[j - 1];
                y[out] += lanes[n + out * taps + j] * w;
            }
        }
        return y;
    }
};

template <typename Bank>
Network networkOf(const Bank& bank, std::size_t outputs = 1)
{
    Network net;
    net.lanes.assign(bank.coefficients.current.begin(), bank.coefficients.current.end());
    net.states.assign(bank.states.begin(), bank.states.end());
    net.outputs = outputs;
    return net;
}

struct InputSection {
    double a0 = 0.0, a1 = 0.0, a2 = 0.0, s = 0.0;

    double step(double x)
    {
        const double t = x + s;
        s = s + a0 * t;
        return a1 * t + a2 * s;
    }
};

struct Section {
    double b0 = 1.0, b1 = 0.0, a1 = 0.0, state = 0.0;

    double step(double x)
    {
        const double y = b0 * x + state;
        state = b1 * x - a1 * y;
        return y;
    }
};

template <typename F>
Section sectionOf(const F& f)
{
    return {f.b0, f.b1, f.a1, f.state};
}

struct Triode {
    double c0 = 0.0, c1 = 0.0, c2 = 0.0, couplingState = 0.0;
    double outputOffset = 0.0;
    double biasFeedback = 0.0, gridSlope = 0.0, gridFloor = 0.0;
    double bias = 0.0, biasRest = 0.0, biasTrack = 0.0;
    Curve plate, grid;
    // Samples whose grid-current value sat on the floor, and the widest bias excursion.
    int64_t floorHits = 0;
    double biasExcursion = 0.0;

    // The stage's output including its output offset.
    double step(double x)
    {
        const double t = x + couplingState;
        couplingState = couplingState + c0 * t;
        const double v = x + c1 * t + c2 * couplingState + biasFeedback * bias;
        const double q = grid(-v);
        const double saturation = grid.saturation();
        double r;
        if (q >= 0.0) {
            r = q - saturation;
        } else {
            const double branch = gridSlope * q - saturation;
            r = std::max(branch, gridFloor);
            floorHits += branch < gridFloor ? 1 : 0;
        }
        const double y = v > 0.0 ? -plate(v) : q;
        bias = bias + (r - bias) * biasTrack;
        biasExcursion = std::max(biasExcursion, std::fabs(bias - biasRest));
        return y + outputOffset;
    }
};

struct InverterHalf {
    double outputOffset = 0.0, biasFeedback = 0.0, gridSlope = 0.0;
    double bias = 0.0, biasRest = 0.0, biasTrack = 0.0;
    Curve plate, grid;
    Limit gridLimit;
    int64_t limitedSamples = 0;

    double step(double x1, double x2)
    {
        const double v = biasFeedback * bias + x1 + x2;
        const double q = grid(-v);
        const double saturation = grid.saturation();
        double r;
        if (q >= 0.0) {
            r = q - saturation;
        } else {
            const double w = saturation - gridSlope * q;
            limitedSamples += w > gridLimit.knee ? 1 : 0;
            r = -gridLimit(w);
        }
        const double y = v > 0.0 ? -plate(v) : q;
        bias = bias + (r - bias) * biasTrack;
        return y + outputOffset;
    }
};

// What a run reached, for the tests' coverage checks.
struct Reach {
    double lowestSag = 1.0;
    int64_t envelopeAboveThreshold = 0;
    int64_t overloadedSamples = 0;
    int64_t outputCurveSaturated = 0;
};

class Circuit {
public:
    template <typename Model>
    explicit Circuit(const Model& amp)
    {
        mode = amp.chMode;
        overload = (amp.flags & FxFlags::Overload) != 0;
        sag = amp.sagGain.value;
        sagCoefficient = amp.sagGain.coefficient;
        envelope = amp.biasEnvelope.value;
        envelopeCoefficient = amp.biasEnvelope.coefficient;
        envelopeScale = amp.envelopeScale;
        highpass = sectionOf(amp.highpass11k);
        lowpass = sectionOf(amp.lowpass1k8);
        dcBlocker = sectionOf(amp.dcBlocker);
        for (std::size_t i = 0; i < 2; ++i) {
            const auto& lanes = amp.inputSections[i].coefficients.current;
            inputs[i] = {lanes[0], lanes[1], lanes[2], amp.inputSections[i].state};
        }
        cascade = networkOf(amp.cascadeBank);
        chLowInput = networkOf(amp.chLowInputBank);
        chOutput = networkOf(amp.chOutputBank);
        interStage = networkOf(amp.interStageBank);
        speakerLoad = networkOf(amp.speakerLoadBank);
        ch1Volume = networkOf(amp.ch1VolumeBank);
        jumpVolume = networkOf(amp.jumpVolumeBank);
        ch2Volume = networkOf(amp.ch2VolumeBank);
        toneStack = networkOf(amp.toneStackBank);
        ppi[0] = networkOf(amp.ppiBanks[0]);
        ppi[1] = networkOf(amp.ppiBanks[1]);
        jumpInput = networkOf(amp.jumpInputBank, 2);
        powerAmpLoop = networkOf(amp.powerAmpLoopBank, 2);
        for (std::size_t k = 0; k < 4; ++k) {
            const auto& stage = amp.triodeStages[k];
            Triode& t = triodes[k];
            t.c0 = stage.coupling.current[0];
            t.c1 = stage.coupling.current[1];
            t.c2 = stage.coupling.current[2];
            t.couplingState = stage.couplingState;
            t.outputOffset = stage.outputOffset;
            t.bias = stage.biasShift;
            t.biasRest = stage.biasRest;
            t.biasTrack = stage.biasTrack;
            t.plate = curveOf(stage.plateCurve);
            t.grid = curveOf(stage.gridCurve);
        }
        setBiasFields(amp);
        for (std::size_t k = 0; k < 2; ++k) {
            const auto& half = amp.phaseInverterHalves[k];
            InverterHalf& h = halves[k];
            h.outputOffset = half.outputOffset;
            h.biasFeedback = half.biasFeedback;
            h.gridSlope = half.gridSlope;
            h.bias = half.biasShift;
            h.biasRest = half.biasRest;
            h.biasTrack = half.biasTrack;
            h.plate = curveOf(half.plateCurve);
            h.grid = curveOf(half.gridCurve);
            h.gridLimit = limitOf(half.gridLimit);
        }
        powerBias = amp.powerTubeStage.ramp.current[0];
        powerRest = amp.powerTubeStage.ramp.current[1];
        powerCurve = curveOf(amp.powerTubeStage.curve);
        outputPositive = curveOf(amp.outputStageCurve.positive);
        outputNegative = curveOf(amp.outputStageCurve.negative);
        driverClip = limitOf(amp.toneStackDriverClip);
    }

    // The bias fields of the four triode stages from the part values: the input stages
    // from their cathode resistors, the stage ahead of the tone stack from the volume
    // pots and its mode, the second Cascade/Ch.High stage from the resistor its mode uses.
    template <typename Model>
    void setBiasFields(const Model& amp)
    {
        const double inputStagePerOhm = 0.00036585366;
        const double laterStagePerOhm = 0.00042682927;
        const double gridSlopePerOhm = 3.9e-6;
        triodes[0].biasFeedback = amp.r1 * inputStagePerOhm;
        triodes[0].gridSlope = 1.0;
        triodes[0].gridFloor = -30.0;
        triodes[1].biasFeedback = amp.r2 * inputStagePerOhm;
        triodes[1].gridSlope = 1.0;
        triodes[1].gridFloor = -30.0;
        const double a = amp.vr4 * amp.loudness1Rotation + amp.r9;
        const double b = amp.vr3 * amp.loudness2Rotation + amp.r10;
        double g = 1.0 / (1.0 / a + 1.0 / b);
        if (mode == static_cast<int32_t>(ChannelMode::Cascade)) {
            g = a;
        } else if (mode == static_cast<int32_t>(ChannelMode::ChHigh) || mode == static_cast<int32_t>(ChannelMode::ChLow)) {
            g = amp.r10;
        }
        triodes[2].biasFeedback = amp.r11 * laterStagePerOhm;
        triodes[2].gridSlope = g * gridSlopePerOhm;
        triodes[2].gridFloor = -30.0 * (amp.loudness1Rotation + amp.loudness2Rotation);
        const bool chHigh = mode == static_cast<int32_t>(ChannelMode::ChHigh);
        triodes[3].biasFeedback = (chHigh ? amp.r2 : amp.r1) * laterStagePerOhm;
        triodes[3].gridSlope = b * gridSlopePerOhm;
        triodes[3].gridFloor = -30.0;
    }

    double step(double input)
    {
        const double x = input / sag;
        const double m = channel(x);
        const double y3 = triodes[2].step(m);
        const double c = -driverClip(-y3);
        const double t = run(toneStack, c, StateTest);

        double loop1 = -0.5 * t;
        double loop2 = 0.0;
        if (!overload) {
            const std::array<double, 2> y = powerAmpLoop.step(t);
            loop1 = y[0];
            loop2 = y[1];
            overload = !(std::fabs(loop2) <= 10.0);
        }
        const double a = halves[0].step(t, loop1);
        const double b = halves[1].step(loop2, -loop1);

        double pA = a;
        double pB = -b;
        if (!overload) {
            pA = ppi[0].step(a)[0];
            pB = ppi[1].step(-b)[0];
            overload = !(std::fabs(ppi[0].states[0]) <= 1000.0) || !(std::fabs(ppi[1].states[0]) <= 1000.0);
        }
        const double o = (powerCurve(-(pA + powerBias)) + powerRest) - (powerCurve(-(pB + powerBias)) + powerRest);
        const double s = run(speakerLoad, o, OutputTest);
        double z;
        if (s >= 0.0) {
            z = s <= outputPositive.knee ? s : outputPositive(s);
            reach.outputCurveSaturated += s >= outputPositive.thresholds.back() ? 1 : 0;
        } else {
            const double w = -s;
            z = w <= outputNegative.knee ? s : -outputNegative(w);
            reach.outputCurveSaturated += w >= outputNegative.thresholds.back() ? 1 : 0;
        }
        const double d = dcBlocker.step(z);
        const double w = d * sag;
        const double h = highpass.step(w);
        const double l = lowpass.step(w);
        const double e = envelope;
        const double out = w + std::max(e - 1.2, 0.0) * (h - l);
        reach.envelopeAboveThreshold += e > 1.2 ? 1 : 0;
        envelope = e + (std::min(envelopeScale * std::fabs(w), 1.7) - e) * envelopeCoefficient;
        const double g = sag;
        sag = g + ((1.0 - std::min(50.0 * std::fabs(w), 0.14)) - g) * sagCoefficient;
        reach.lowestSag = std::min(reach.lowestSag, sag);
        reach.overloadedSamples += overload ? 1 : 0;
        return out;
    }

    const Triode& triode(std::size_t k) const { return triodes[k]; }
    const InverterHalf& half(std::size_t k) const { return halves[k]; }
    const Reach& reached() const { return reach; }
    bool overloaded() const { return overload; }
    double sagValue() const { return sag; }
    double envelopeValue() const { return envelope; }

private:
    enum Test { NoTest, StateTest, OutputTest };

    // A network runs only while no overload stands; it passes its input on otherwise.
    double run(Network& net, double v, Test test)
    {
        if (overload) {
            return v;
        }
        const double y = net.step(v)[0];
        if (test == StateTest) {
            overload = !(std::fabs(net.states[0]) <= 1000.0);
        } else if (test == OutputTest) {
            overload = !(std::fabs(y) <= 10.0);
        }
        return y;
    }

    double channel(double x)
    {
        switch (static_cast<ChannelMode>(mode)) {
        case ChannelMode::Ch1High:
        case ChannelMode::Ch1Low:
            return run(ch1Volume, triodes[0].step(inputs[0].step(x)), StateTest);
        case ChannelMode::Ch2High:
        case ChannelMode::Ch2Low:
            return run(ch2Volume, triodes[1].step(inputs[1].step(x)), StateTest);
        case ChannelMode::Jump: {
            const std::array<double, 2> split = jumpInput.step(x);
            const double y1 = triodes[0].step(split[0]);
            const double y2 = triodes[1].step(split[1]);
            const double f1 = run(ch1Volume, y1, StateTest);
            const double f2 = run(jumpVolume, y2, StateTest);
            return f1 + f2;
        }
        case ChannelMode::Parallel: {
            const double y1 = triodes[0].step(inputs[0].step(x));
            const double y2 = triodes[1].step(inputs[1].step(x));
            const double f1 = run(ch1Volume, y1, StateTest);
            const double f2 = run(ch2Volume, y2, StateTest);
            return f1 + f2;
        }
        case ChannelMode::Cascade: {
            const double y2 = run(cascade, triodes[1].step(inputs[1].step(x)), StateTest);
            const double y4 = triodes[3].step(y2);
            return run(interStage, y4, StateTest);
        }
        case ChannelMode::ChHigh: {
            const double y1 = run(interStage, triodes[0].step(inputs[0].step(x)), StateTest);
            const double y4 = triodes[3].step(y1);
            return run(chOutput, y4, StateTest);
        }
        case ChannelMode::ChLow: {
            // The Ch.Low input network runs in full ahead of the Ch.2 input valve.
            const double y2 = triodes[1].step(run(chLowInput, x, StateTest));
            return run(chOutput, y2, StateTest);
        }
        }
        return x;
    }

    int32_t mode = 0;
    bool overload = false;
    double sag = 1.0, sagCoefficient = 0.0;
    double envelope = 0.0, envelopeCoefficient = 0.0, envelopeScale = 0.0;
    Section highpass, lowpass, dcBlocker;
    std::array<InputSection, 2> inputs;
    Network cascade, chLowInput, chOutput, interStage, speakerLoad, ch1Volume, jumpVolume, ch2Volume, toneStack;
    std::array<Network, 2> ppi;
    Network jumpInput, powerAmpLoop;
    std::array<Triode, 4> triodes;
    std::array<InverterHalf, 2> halves;
    double powerBias = 0.0, powerRest = 0.0;
    Curve powerCurve, outputPositive, outputNegative;
    Limit driverClip;
    Reach reach;
};

} // namespace keltor::reference
