// The per-sample circuit at the oversampled rate.
#include "dsp/amp/C1987X.h"

#include "dsp/amp/IntegratorNetworkAtRest.h"
#include "dsp/amp/IntegratorNetworkPair.h"

#include "dsp/core/FloatBits.h"
#include "dsp/core/FxFlags.h"
#include "dsp/core/VectorPath.h"
#include "params/ChannelMode.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace keltor {

namespace {

// The smaller of a computed value and a bound; a NaN value gives the bound.
template <typename T>
T atMost(T value, T bound) noexcept
{
    return value < bound ? value : bound;
}

// The larger of a computed value and a bound; a NaN value gives the bound.
template <typename T>
T atLeast(T value, T bound) noexcept
{
    return value > bound ? value : bound;
}

// True when a or b is an infinity or not a number.
template <typename T>
bool eitherIsNotFinite(T a, T b) noexcept
{
    return isNotFinite(a) | isNotFinite(b);
}

constexpr double kEnvelopeCeiling = 1.7;
constexpr double kEnvelopeThreshold = 1.2;
constexpr double kSagDepth = 0.14;
constexpr double kSagSensitivity = 50.0;

} // namespace

template <typename T>
bool C1987X<T>::circuitMoves() const noexcept
{
    bool moving = !(cascadeBank.isAtRest() && chLowInputBank.isAtRest() && chOutputBank.isAtRest() &&
                    interStageBank.isAtRest() && speakerLoadBank.isAtRest() && ch1VolumeBank.isAtRest() &&
                    jumpVolumeBank.isAtRest() && ch2VolumeBank.isAtRest() && toneStackBank.isAtRest() &&
                    ppiBanks[0].isAtRest() && ppiBanks[1].isAtRest() && jumpInputBank.isAtRest() &&
                    powerAmpLoopBank.isAtRest());
    for (const TriodeStage<T>& stage : triodeStages) {
        moving = moving || stage.coupling.isBusy();
    }
    for (const RcSection<T>& section : inputSections) {
        moving = moving || section.coefficients.isBusy();
    }
    return moving || powerTubeStage.ramp.isBusy();
}

template <typename T>
template <bool Moving>
inline void C1987X<T>::runCircuit(T* __restrict buffer, int32_t count, bool& overloadOut) noexcept
{
    // The bit, the sag gain and the bias envelope live in registers for the block.
    bool overload = overloadOut;
    T sag = sagGain.value;
    T envelope = biasEnvelope.value;
    // While the bit is clear the network runs and its own test decides the bit;
    // once set, every network passes its input on untouched.
    auto runStateTested = [&overload](auto& network, T v) noexcept {
        if (overload) {
            return v;
        }
        const T y = network.template process<Moving>(v);
        overload = network.firstStateRunsAway();
        return y;
    };

    TriodeStage<T>& stage1 = triodeStages[0];
    TriodeStage<T>& stage2 = triodeStages[1];
    TriodeStage<T>& stage3 = triodeStages[2];
    TriodeStage<T>& stage4 = triodeStages[3];
    PhaseInverterHalf<T>& halfA = phaseInverterHalves[0];
    PhaseInverterHalf<T>& halfB = phaseInverterHalves[1];
    constexpr T outputLimit = IntegratorNetwork<T, 9, 4>::kOutputLimit;
    // At rest the two networks after the phase inverter step side by side.
    IntegratorNetworkPair<T, 10, 5> ppiPair(ppiBanks[0], ppiBanks[1]);
    // So do Jump's two volume networks.
    const bool jump = static_cast<ChannelMode>(chMode) == ChannelMode::Jump;
    IntegratorNetworkPair<T, 10, 5> jumpVolumePair(ch1VolumeBank, jumpVolumeBank);
    // At rest the networks every mode runs step from local copies, whose states stay in
    // registers; while anything moves they step in place. (Copies of the mode's own networks
    // too left the loop short of registers and slowed it down.)
    BlockNetwork<Moving, decltype(toneStackBank)> toneStack(toneStackBank);
    BlockNetwork<Moving, decltype(powerAmpLoopBank)> powerAmpLoop(powerAmpLoopBank);
    BlockNetwork<Moving, decltype(speakerLoadBank)> speakerLoad(speakerLoadBank);
    // The driver clip works on the negated valve output.
    const MirroredSoftLimit<T> driverClip(toneStackDriverClip);
    // The 11 kHz high-pass and the 1.8 kHz low-pass take the same input: a pair.
    FirstOrderSectionPair<T> presenceSplit(highpass11k, lowpass1k8);

    for (int32_t i = 0; i < count; ++i) {
        const T x = buffer[i] / sag;

        T m;
        switch (static_cast<ChannelMode>(chMode)) {
        case ChannelMode::Ch1High:
        case ChannelMode::Ch1Low: {
            const T y1 = stage1.template processWithOffset<Moving>(inputSections[0].template process<Moving>(x));
            m = runStateTested(ch1VolumeBank, y1);
            break;
        }
        case ChannelMode::Ch2High:
        case ChannelMode::Ch2Low: {
            const T y2 = stage2.template processWithOffset<Moving>(inputSections[1].template process<Moving>(x));
            m = runStateTested(ch2VolumeBank, y2);
            break;
        }
        case ChannelMode::Jump: {
            // The input network runs whatever the bit; it has no runaway test of its
            // own, but outputs that are not numbers still call for a rebuild.
            const NetworkPair<T> inputs = jumpInputBank.template processPair<Moving>(x);
            if (eitherIsNotFinite(inputs.first, inputs.second)) {
                overload = true;
            }
            const T y1 = stage1.template processWithOffset<Moving>(inputs.first);
            const T y2 = stage2.template processWithOffset<Moving>(inputs.second);
            if constexpr (Moving) {
                const T f1 = runStateTested(ch1VolumeBank, y1);
                const T f2 = runStateTested(jumpVolumeBank, y2);
                m = f1 + f2;
            } else if (overload) {
                m = y1 + y2;
            } else {
                NetworkPair<T> f;
                overload = jumpVolumePair.processChained(y1, y2, f);
                m = f.first + f.second;
            }
            break;
        }
        case ChannelMode::Parallel: {
            const T y1 = stage1.template processWithOffset<Moving>(inputSections[0].template process<Moving>(x));
            const T y2 = stage2.template processWithOffset<Moving>(inputSections[1].template process<Moving>(x));
            const T f1 = runStateTested(ch1VolumeBank, y1);
            const T f2 = runStateTested(ch2VolumeBank, y2);
            m = f1 + f2;
            break;
        }
        case ChannelMode::Cascade: {
            const T r = inputSections[1].template process<Moving>(x);
            const T y2 = runStateTested(cascadeBank, stage2.template processWithOffset<Moving>(r));
            const T y4 = stage4.template processWithOffset<Moving>(y2);
            m = runStateTested(interStageBank, y4);
            break;
        }
        case ChannelMode::ChHigh: {
            const T r = inputSections[0].template process<Moving>(x);
            const T y1 = runStateTested(interStageBank, stage1.template processWithOffset<Moving>(r));
            const T y4 = stage4.template processWithOffset<Moving>(y1);
            m = runStateTested(chOutputBank, y4);
            break;
        }
        case ChannelMode::ChLow: {
            const T y2 = stage2.template processWithOffset<Moving>(runStateTested(chLowInputBank, x));
            m = runStateTested(chOutputBank, y2);
            break;
        }
        default:
            m = x;
            break;
        }

        const T y3 = stage3.template processWithOffset<Moving>(m);
        const T clipped = driverClip.apply(y3);
        const T t = runStateTested(toneStack, clipped);

        T loop1;
        T loop2;
        if (!overload) {
            const NetworkPair<T> loop = powerAmpLoop.template processPair<Moving>(t);
            loop1 = loop.first;
            loop2 = loop.second;
            overload = exceedsLimit(loop2, outputLimit);
        } else {
            loop1 = T(-0.5) * t;
            loop2 = T(0);
        }

        const T a = halfA.process(t, loop1);
        const T b = halfB.process(loop2, -loop1);

        T driveA;
        T driveB;
        if (!overload) {
            if constexpr (Moving) {
                driveA = ppiBanks[0].process(a);
                driveB = ppiBanks[1].process(-b);
                overload = ppiBanks[0].firstStateRunsAway() || ppiBanks[1].firstStateRunsAway();
            } else {
                const NetworkPair<T> drives = ppiPair.process(a, -b);
                driveA = drives.first;
                driveB = drives.second;
                overload = ppiPair.firstStateRunsAway();
            }
        } else {
            driveA = a;
            driveB = -b;
        }

        const T o = powerTubeStage.template process<Moving>(driveA) - powerTubeStage.side(driveB);

        T s = o;
        if (!overload) {
            s = speakerLoad.template process<Moving>(o);
            overload = exceedsLimit(s, outputLimit);
        }

        const T z = outputStageCurve.apply(s);
        const T w = dcBlocker.process(z) * sag;
        const T e = envelope;
        buffer[i] = w + atLeast(e - T(kEnvelopeThreshold), T(0)) * presenceSplit.processDifference(w);

        const T level = std::fabs(w);
        envelope = e + (atMost(envelopeScale * level, T(kEnvelopeCeiling)) - e) * biasEnvelope.coefficient;
        const T g = sag;
        sag = g + ((T(1) - atMost(T(kSagSensitivity) * level, T(kSagDepth))) - g) * sagGain.coefficient;
    }
    sagGain.value = sag;
    biasEnvelope.value = envelope;
    presenceSplit.storeStates(highpass11k, lowpass1k8);
    overloadOut = overload;
    if constexpr (!Moving) {
        toneStack.storeStates(toneStackBank);
        powerAmpLoop.storeStates(powerAmpLoopBank);
        speakerLoad.storeStates(speakerLoadBank);
        ppiPair.storeStates(ppiBanks[0], ppiBanks[1]);
        if (jump) {
            jumpVolumePair.storeStates(ch1VolumeBank, jumpVolumeBank);
        }
    }
}

template <typename T>
void C1987X<T>::processMain(T* buffer, int32_t count) noexcept
{
    if (count <= 0) {
        return;
    }
    bool overload = (this->flags & FxFlags::Overload) != 0;
    if (circuitMoves()) {
        onWidestPath([&](auto) KELTOR_PATH_BODY { runCircuit<true>(buffer, count, overload); });
    } else {
        onWidestPath([&](auto) KELTOR_PATH_BODY { runCircuit<false>(buffer, count, overload); });
    }

    // A memory that is not a number would stay so for ever: ask for a rebuild.
    if (overload || !memoriesAreFinite()) {
        this->flags |= FxFlags::Overload;
    }
}

template void C1987X<float>::processMain(float*, int32_t) noexcept;
template void C1987X<double>::processMain(double*, int32_t) noexcept;

} // namespace keltor
