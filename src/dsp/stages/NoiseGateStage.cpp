#include "dsp/stages/NoiseGateStage.h"

#include "dsp/core/FourLanes.h"
#include "dsp/core/VectorPath.h"
#include "dsp/stages/StageFilterDesign.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace keltor {

namespace {

constexpr double kBroadbandSlope = 1600.0;
constexpr double kCrossoverSlope = 3000.0;
constexpr double kPhaseKeepSlopes[] = {20000.0, 9000.0, 20000.0};
constexpr double kPhaseKeepHoldSeconds = 0.003;
constexpr double kCrossoverHoldSeconds = 0.006;
// The high band's threshold lies 20 dB above the others.
constexpr double kHighBandThresholdFactor = 10.0;

constexpr double kCrossoverHz = 1450.0;
constexpr double kSplitHz = 500.0;
constexpr double kPhaseKeepHighHz = 2000.0;
constexpr double kButterworthInverseQ = 1.414213562373095;
// 9th-order Butterworth: one first-order section and four sections with 1/Q = 2·cos 80°,
// 2·cos 60°, 2·cos 40°, 2·cos 20°.
constexpr double kCrossoverInverseQ[] = {0.3472963553338606, 1.0, 1.5320888862379558, 1.8793852415718166};

template <typename T>
T finiteOrZero(T x) noexcept
{
    return std::abs(x) <= std::numeric_limits<T>::max() ? x : T(0);
}

int32_t holdSamples(double seconds, double fs) noexcept
{
    const double samples = std::trunc(seconds * fs);
    return samples > 0.0 ? static_cast<int32_t>(std::min(samples, 1.0e9)) : 0;
}

template <typename T, std::size_t N>
void assignLane(LaneFirstOrderSection<T, N>& section, std::size_t lane, const stagefilters::FirstOrder& design) noexcept
{
    section.b0[lane] = static_cast<T>(design.b0);
    section.b1[lane] = static_cast<T>(design.b1);
    section.negA1[lane] = static_cast<T>(-design.a1);
}

template <typename T, std::size_t N>
void assignLane(LaneBiquadSection<T, N>& section, std::size_t lane, const stagefilters::SecondOrder& design) noexcept
{
    section.b0[lane] = static_cast<T>(design.b0);
    section.b1[lane] = static_cast<T>(design.b1);
    section.b2[lane] = static_cast<T>(design.b2);
    section.negA1[lane] = static_cast<T>(-design.a1);
    section.negA2[lane] = static_cast<T>(-design.a2);
}

} // namespace

template <typename T>
NoiseGateStage<T>::NoiseGateStage() noexcept
{
    strength.length = 1;
    for (GateDetector<T>& detector : detectors) {
        detector.setSlope(static_cast<T>(kBroadbandSlope));
    }
    for (std::size_t lane : {Low, Mid, High}) {
        laneDetectors.slope[lane] = static_cast<T>(kBroadbandSlope);
        laneDetectors.thresholdScale[lane] = static_cast<T>(kBroadbandSlope);
    }
    // The high band's third section passes its signal; it is never designed.
    crossoverSections[2].b0[High] = T(1);
}

template <typename T>
void NoiseGateStage<T>::setSampleRate(T fs) noexcept
{
    const double rate = static_cast<double>(fs);
    switch (mode) {
    case GateMode::Crossover:
        designCrossover(fs);
        break;
    case GateMode::PhaseKeep:
        designPhaseKeep(fs);
        holdLength = holdSamples(kPhaseKeepHoldSeconds, rate);
        silentCount = 0;
        break;
    default:
        holdLength = 0;
        silentCount = 0;
        break;
    }
    // The envelopes follow at about detectorRate per second whatever the rate.
    const double speed = static_cast<double>(detectorRate);
    const auto coefficient = static_cast<T>(1.01 / (std::max(rate, 0.0) / speed + 1.0));
    for (GateDetector<T>& detector : detectors) {
        detector.coefficient = coefficient;
    }
    laneDetectors.coefficient.fill(coefficient);
    strength.setLength(static_cast<T>(static_cast<double>(strengthGlideSeconds) * rate));
    enterSilence();
}

template <typename T>
void NoiseGateStage<T>::setMode(GateMode m, T fs) noexcept
{
    mode = m;
    switch (m) {
    case GateMode::PhaseKeep:
        for (std::size_t k = 0; k < detectors.size(); ++k) {
            detectors[k].setSlope(static_cast<T>(kPhaseKeepSlopes[k]));
        }
        designPhaseKeep(fs);
        holdLength = holdSamples(kPhaseKeepHoldSeconds, static_cast<double>(fs));
        silentCount = 0;
        break;
    case GateMode::Crossover:
        setCrossoverSlopes();
        designCrossover(fs);
        break;
    case GateMode::Broadband:
        detectors[0].setSlope(static_cast<T>(kBroadbandSlope));
        break;
    }
    enabled = true;
    clearFilterMemory();
}

template <typename T>
void NoiseGateStage<T>::disable() noexcept
{
    enabled = false;
}

template <typename T>
void NoiseGateStage<T>::setCrossoverSlopes() noexcept
{
    for (GateDetector<T>& detector : detectors) {
        detector.setSlope(static_cast<T>(kCrossoverSlope));
    }
    for (std::size_t lane : {Low, Mid, High}) {
        laneDetectors.slope[lane] = static_cast<T>(kCrossoverSlope);
        laneDetectors.thresholdScale[lane] = static_cast<T>(kCrossoverSlope);
    }
}

template <typename T>
void NoiseGateStage<T>::designCrossover(T fs) noexcept
{
    using namespace stagefilters;
    const double rate = static_cast<double>(fs);
    const FirstOrder crossLow = firstOrderLowPass(kCrossoverHz, rate);
    const FirstOrder splitLow = firstOrderLowPass(kSplitHz, rate);
    const FirstOrder splitHigh = firstOrderHighPass(kSplitHz, rate);
    assignLane(crossoverSections[0], Low, crossLow);
    assignLane(crossoverSections[1], Low, splitLow);
    assignLane(crossoverSections[2], Low, splitLow);
    assignLane(crossoverSections[0], Mid, crossLow);
    assignLane(crossoverSections[1], Mid, splitHigh);
    assignLane(crossoverSections[2], Mid, splitHigh);
    assignLane(crossoverSections[0], High, firstOrderHighPass(kCrossoverHz, rate));
    assignLane(crossoverSections[1], High, firstOrderAllPass(kSplitHz, rate));
    for (std::size_t k = 0; k < crossoverBiquads.size(); ++k) {
        const SecondOrder low = secondOrderLowPass(kCrossoverHz, kCrossoverInverseQ[k], rate);
        assignLane(crossoverBiquads[k], Low, low);
        assignLane(crossoverBiquads[k], Mid, low);
        assignLane(crossoverBiquads[k], High, secondOrderHighPass(kCrossoverHz, kCrossoverInverseQ[k], rate));
    }
    holdLength = holdSamples(kCrossoverHoldSeconds, rate);
    silentCount = 0;
}

template <typename T>
void NoiseGateStage<T>::designPhaseKeep(T fs) noexcept
{
    using namespace stagefilters;
    const double rate = static_cast<double>(fs);
    const FirstOrder highLow = firstOrderLowPass(kPhaseKeepHighHz, rate);
    for (std::size_t k = 0; k < 8; ++k) {
        assign(phaseKeepSections[k], highLow);
    }
    const FirstOrder splitLow = firstOrderLowPass(kSplitHz, rate);
    assign(phaseKeepSections[8], splitLow);
    assign(phaseKeepSections[9], splitLow);
    assign(phaseKeepSections[10], firstOrderHighPass(kSplitHz, rate));
    assign(phaseKeepBiquad, secondOrderHighPass(kPhaseKeepHighHz, kButterworthInverseQ, rate));
}

template <typename T>
void NoiseGateStage<T>::setThreshold(T gain) noexcept
{
    if (!enabled) {
        return;
    }
    detectors[0].setThreshold(gain);
    detectors[1].setThreshold(gain);
    if (mode == GateMode::Crossover) {
        laneDetectors.offset[Low] = -gain * laneDetectors.thresholdScale[Low];
        laneDetectors.offset[Mid] = -gain * laneDetectors.thresholdScale[Mid];
        laneDetectors.offset[High] =
            -static_cast<T>(kHighBandThresholdFactor) * gain * laneDetectors.thresholdScale[High];
    } else {
        detectors[2].setThreshold(gain);
    }
}

template <typename T>
void NoiseGateStage<T>::setStrength(T value) noexcept
{
    if (enabled) {
        strength.setTarget(value);
        return;
    }
    strength.current = value;
    strength.target = value;
    strength.step = T(0);
    strength.counter = 0;
    strength.busy = false;
}

template <typename T>
void NoiseGateStage<T>::haltStrength() noexcept
{
    strength.halt();
}

template <typename T>
void NoiseGateStage<T>::snapStrength() noexcept
{
    strength.land();
}

template <typename T>
void NoiseGateStage<T>::enterSilence() noexcept
{
    if (!silent) {
        silent = true;
        silentCount = 0;
        clearFilterMemory();
    }
}

template <typename T>
void NoiseGateStage<T>::clearFilterMemory() noexcept
{
    for (FirstOrderSection<T>& section : phaseKeepSections) {
        section.clear();
    }
    phaseKeepBiquad.clear();
    for (auto& section : crossoverSections) {
        section.clear();
    }
    for (auto& section : crossoverBiquads) {
        section.clear();
    }
    // The detectors start closed after silence, wherever the host's blocks put its end.
    for (GateDetector<T>& detector : detectors) {
        detector.envelope = T(0);
    }
    laneDetectors.envelope.fill(T(0));
}

template <typename T>
bool NoiseGateStage<T>::process(T* block, int32_t count, bool inputSilent) noexcept
{
    if (!enabled) {
        if (!silent) {
            silent = true;
            silentCount = 0;
            clearFilterMemory();
        }
        return inputSilent;
    }
    if (inputSilent && silent) {
        return true;
    }
    switch (mode) {
    case GateMode::PhaseKeep: processPhaseKeep(block, count); break;
    case GateMode::Crossover: processCrossover(block, count); break;
    default: processBroadband(block, count); break;
    }
    if (!inputSilent) {
        silent = false;
        silentCount = 0;
        return false;
    }
    silentCount += std::max(count, 0);
    if (silentCount >= holdLength) {
        silent = true;
        snapStrength();
        clearFilterMemory();
    }
    return false;
}

template <typename T>
void NoiseGateStage<T>::processBroadband(T* block, int32_t count) noexcept
{
    for (int32_t i = 0; i < count; ++i) {
        strength.advance();
        const T g = strength.current;
        const T x = finiteOrZero(block[i]);
        const T e = detectors[0].gain(x);
        block[i] = x * ((e - T(1)) * g + T(1));
    }
}

template <typename T>
void NoiseGateStage<T>::processPhaseKeep(T* block, int32_t count) noexcept
{
    for (int32_t i = 0; i < count; ++i) {
        strength.advance();
        const T g = strength.current;
        T x = finiteOrZero(block[i]);
        // Above 2 kHz: eight passes, each scaling what lies above its low-pass.
        const T high = detectors[2].gain(phaseKeepBiquad.process(x)) * g + T(1) - g;
        for (std::size_t k = 0; k < 8; ++k) {
            const T l = phaseKeepSections[k].process(x);
            x = l + high * (x - l);
        }
        // Above 500 Hz: two passes.
        const T middle = detectors[1].gain(phaseKeepSections[10].process(x)) * g + T(1) - g;
        for (std::size_t k = 8; k < 10; ++k) {
            const T l = phaseKeepSections[k].process(x);
            x = l + middle * (x - l);
        }
        x *= detectors[0].gain(x) * g + T(1) - g;
        block[i] = x;
    }
}

template <typename T>
void NoiseGateStage<T>::processCrossover(T* block, int32_t count) noexcept
{
    // The three bands run as one vector of four lanes, with every lane's arithmetic that of
    // the lane sections and detectors: the same products and sums in the same order, and
    // each comparison one lane minimum or maximum that picks what std::min, std::max and the
    // clamps pick, for NaNs and signed zeros too. The loop is compiled once per vector path
    // with the filter and envelope state local to each copy, so that it can stay in
    // registers over the block (all of it does in AVX-512's 32).
    onWidestPath([&](auto) KELTOR_PATH_BODY {
        using Vector = typename FourLanes<T>::Vector;
        using Bits = typename FourLanes<T>::Bits;
        constexpr int kLow = Low;
        constexpr int kMid = Mid;
        constexpr int kHigh = High;
        constexpr std::size_t kFirst = 3;
        constexpr std::size_t kSecond = 4;
        std::array<Vector, kFirst> fb0;
        std::array<Vector, kFirst> fb1;
        std::array<Vector, kFirst> fa1;
        std::array<Vector, kFirst> fs;
        for (std::size_t k = 0; k < kFirst; ++k) {
            loadLanes<T>(fb0[k], crossoverSections[k].b0);
            loadLanes<T>(fb1[k], crossoverSections[k].b1);
            loadLanes<T>(fa1[k], crossoverSections[k].negA1);
            loadLanes<T>(fs[k], crossoverSections[k].state);
        }
        std::array<Vector, kSecond> qb0;
        std::array<Vector, kSecond> qb1;
        std::array<Vector, kSecond> qb2;
        std::array<Vector, kSecond> qa1;
        std::array<Vector, kSecond> qa2;
        std::array<Vector, kSecond> qs1;
        std::array<Vector, kSecond> qs2;
        for (std::size_t k = 0; k < kSecond; ++k) {
            loadLanes<T>(qb0[k], crossoverBiquads[k].b0);
            loadLanes<T>(qb1[k], crossoverBiquads[k].b1);
            loadLanes<T>(qb2[k], crossoverBiquads[k].b2);
            loadLanes<T>(qa1[k], crossoverBiquads[k].negA1);
            loadLanes<T>(qa2[k], crossoverBiquads[k].negA2);
            loadLanes<T>(qs1[k], crossoverBiquads[k].state1);
            loadLanes<T>(qs2[k], crossoverBiquads[k].state2);
        }
        Vector slope;
        loadLanes<T>(slope, laneDetectors.slope);
        Vector offset;
        loadLanes<T>(offset, laneDetectors.offset);
        Vector coefficient;
        loadLanes<T>(coefficient, laneDetectors.coefficient);
        Vector envelope;
        loadLanes<T>(envelope, laneDetectors.envelope);
        // The ramp is advanced in a local copy so that it stays in registers: the block's
        // stores could alias its members.
        OneLaneRamp<T> ramp = strength;
        const Vector zero{};
        const Vector one = zero + T(1);
        const Vector two = zero + T(2);
        const Vector floor = zero + T(-0.75);
        const Bits magnitude = Bits{} + FourLanes<T>::kMagnitude;
        const Bits threeLanes{-1, -1, -1, 0};
        // Sample i of the block as the input of the three bands; the spare fourth lane is 0.
        auto input = [&](int64_t i, Vector& out) {
            const T x = finiteOrZero(block[i]);
            out = __builtin_bit_cast(Vector, __builtin_bit_cast(Bits, Vector{x, x, x, x}) & threeLanes);
        };
        // The sections, each turning its input vector into its output and stepping its state.
        auto firstOrder = [&](std::size_t k, Vector& out, const Vector& in) {
            const Vector y = fb0[k] * in + fs[k];
            fs[k] = fb1[k] * in + fa1[k] * y;
            out = y;
        };
        auto biquad = [&](std::size_t k, Vector& out, const Vector& in) {
            const Vector y = qb0[k] * in + qs1[k];
            qs1[k] = qb1[k] * in + qa1[k] * y + qs2[k];
            qs2[k] = qb2[k] * in + qa2[k] * y;
            out = y;
        };
        // The filtered bands of one sample through the detectors: the band gains.
        auto detect = [&](Vector& e, const Vector& bands) {
            // unitClamp(slope·|x| + offset) as max(min(1, level), 0): a level that is not
            // above 0 (or not a number) leaves min(1, level) not above 0 either.
            const Vector level = slope * __builtin_bit_cast(Vector, __builtin_bit_cast(Bits, bands) & magnitude) + offset;
            Vector capped;
            laneMin(capped, one, level);
            Vector d;
            laneMax(d, capped, zero);
            // followEnvelope: max(d − envelope, floor), then min(envelope, 1).
            const Vector rise = d - envelope;
            Vector t;
            laneMax(t, floor, rise);
            envelope += coefficient * ((two * t + one) * d - envelope);
            laneMin(e, one, envelope);
        };
        // The gated bands of one sample summed; the strength ramp advances with it.
        auto mix = [&](const Vector& e, const Vector& bands) {
            ramp.advance();
            const T g = ramp.current;
            // No band closes further than a band above it: mid = max(e[mid], e[high]), then
            // low = max(e[low], mid), lane by lane in the vector.
            Vector upper;
            laneMax(upper, __builtin_shufflevector(e, e, 0, 2, 2, 3), e);
            Vector gains;
            laneMax(gains, __builtin_shufflevector(upper, upper, 1, 1, 2, 3), upper);
            const Vector strengths{g, g, g, g};
            const Vector terms = (gains * strengths + (one - strengths)) * bands;
            return terms[kLow] - terms[kMid] + terms[kHigh];
        };
        // Software pipelined along the chain: pass i feeds sample i to the first section,
        // sample i − 1 to the second and so on, detects sample i − 7 and mixes sample i − 8.
        // The steps of one pass do not wait on each other, only on the pass before, so the
        // long per-sample chain no longer limits how many samples are in flight.
        // stage[s] holds what step s handed on at the last pass.
        constexpr int32_t kSteps = static_cast<int32_t>(kFirst + kSecond);
        constexpr int32_t kMixStep = kSteps + 1;
        constexpr int32_t kShortBlock = 4;
        std::array<Vector, kSteps> stage{};
        Vector detected{};
        Vector detectedBands{};
        // Edged: the passes at either end of the block, whose early or late steps have no
        // sample; runs each step only for a sample of the block.
        auto pass = [&](int64_t i, auto edged) {
            auto has = [&](int32_t step) { return !decltype(edged)::value || (i - step >= 0 && i - step < count); };
            if (has(kMixStep)) {
                block[i - kMixStep] = mix(detected, detectedBands);
            }
            if (has(kSteps)) {
                detect(detected, stage[kSteps - 1]);
                detectedBands = stage[kSteps - 1];
            }
            for (std::size_t k = kSecond; k-- > 0;) {
                const auto step = static_cast<int32_t>(kFirst + k);
                if (has(step)) {
                    biquad(k, stage[kFirst + k], stage[kFirst + k - 1]);
                }
            }
            for (std::size_t k = kFirst; k-- > 1;) {
                if (has(static_cast<int32_t>(k))) {
                    firstOrder(k, stage[k], stage[k - 1]);
                }
            }
            if (has(0)) {
                Vector in;
                input(i, in);
                firstOrder(0, stage[0], in);
            }
        };
        if (count > 0 && count < kShortBlock) {
            // Too short to fill the pipeline: each sample through every step in turn.
            for (int64_t i = 0; i < count; ++i) {
                Vector bands;
                input(i, bands);
                for (std::size_t k = 0; k < kFirst; ++k) {
                    firstOrder(k, bands, bands);
                }
                for (std::size_t k = 0; k < kSecond; ++k) {
                    biquad(k, bands, bands);
                }
                Vector e;
                detect(e, bands);
                block[i] = mix(e, bands);
            }
        } else if (count > 0) {
            const int64_t lead = std::min(count, kMixStep);
            int64_t i = 0;
            for (; i < lead; ++i) {
                pass(i, std::true_type{});
            }
            for (; i < count; ++i) {
                pass(i, std::false_type{});
            }
            // The last passes empty the pipeline.
            for (int32_t tail = 0; tail < kMixStep; ++tail, ++i) {
                pass(i, std::true_type{});
            }
        }
        strength = ramp;
        for (std::size_t k = 0; k < kFirst; ++k) {
            storeLanes<T>(crossoverSections[k].state, fs[k]);
        }
        for (std::size_t k = 0; k < kSecond; ++k) {
            storeLanes<T>(crossoverBiquads[k].state1, qs1[k]);
            storeLanes<T>(crossoverBiquads[k].state2, qs2[k]);
        }
        storeLanes<T>(laneDetectors.envelope, envelope);
    });
}

template class NoiseGateStage<float>;
template class NoiseGateStage<double>;

} // namespace keltor
