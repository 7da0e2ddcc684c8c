// The valve amplifier model, the engine's one effect. Per sample at the
// oversampled rate it runs the channel path of the selected channel mode
// (input sections, input valves, volume and mixer networks), then the common
// power section: the valve ahead of the tone stack, the driver clip, the tone
// stack, the feedback and presence loop, the phase inverter, the post-inverter
// networks, the push-pull output valves, the speaker load and the output
// curve, with supply sag and a bias envelope. At the host rate it applies
// Boost; at the post rate the Low/High shelves and the output gain.
//
// Designers compute coefficients at control rate and hand them to the ramps
// of the networks; the audio path only advances ramps and runs the steps.
// The circuit records are public so that the designers and tests can reach
// them; the engine itself touches only the CFX base.
#pragma once

#include "dsp/amp/IntegratorNetwork.h"
#include "dsp/amp/OutputStageCurve.h"
#include "dsp/amp/PhaseInverterHalf.h"
#include "dsp/amp/PowerTubeStage.h"
#include "dsp/amp/RcSection.h"
#include "dsp/amp/Smoother.h"
#include "dsp/amp/SoftLimit.h"
#include "dsp/amp/TriodeStage.h"
#include "dsp/core/CFX.h"
#include "dsp/core/FirstOrderSection.h"
#include "dsp/core/OneLaneRamp.h"
#include "dsp/stages/ShelvingFilter.h"

#include <array>
#include <cstdint>

namespace keltor {

enum class DispatchStep : uint8_t;
struct VolumeNetworkInputs;

template <typename T>
class C1987X : public CFX<T> {
public:
    C1987X(const ParameterPointerVector& parameterPointers, const RatePointers& ratePointers) noexcept;
    ~C1987X() override;

    void settle() noexcept override;
    void snapParameter(int32_t index, int32_t domain) noexcept override;
    int32_t parameterDomain(int32_t index) const noexcept override;
    void setParameter(int32_t index, int32_t domain) noexcept override;
    void setSampleRate(int32_t domain) noexcept override;
    void setDomainFilters(int32_t domain) noexcept override;
    void processPre(T* buffer, int32_t count) noexcept override;
    void processMain(T* buffer, int32_t count) noexcept override;
    void processPost(T* buffer, int32_t count) noexcept override;
    void clearState(int32_t domain) noexcept override;
    void snapAll(int32_t domain) noexcept override;

    // Copies the input-valve curves of the current channel mode (Jump has its own set).
    void loadChannelModeConstants() noexcept;
    // The low-cut coupling of one triode stage (index 0..3) for capacitor C:
    // the filtered section at the current main rate, or the plain divider when C is 0.
    void updateStageCoupling(int32_t stage, T capacitor) noexcept;
    // The tone-stack driver clip from the MIDDLE rotation, VR6, R13 and R12.
    void updateDriverClip() noexcept;

    // Selection and control values.
    int32_t chMode = 0; // ChannelMode
    int32_t attenuatorStep = 9; // 9: no step chosen yet
    int32_t presenceType = 0;
    T loudness1Rotation = T(0);
    T loudness2Rotation = T(0);
    T middleRotation = T(0);
    T presenceRotation = T(0);
    T ppiVolume = T(0);
    T r21 = T(100000);
    T loopScalarA = T(0);
    T loopScalarB = T(0);
    T damping = T(0);
    T envelopeScale = T(0);
    T inputGain1 = T(0);
    T inputGain2 = T(0);
    T volumeNetworkScalar = T(0);

    // Part values (ohm, farad).
    T r9 = T(470000);
    T r10 = T(470000);
    T r13 = T(33000);
    T vr6 = T(25000);
    T vr8 = T(5000);
    T c1 = T(6.8e-7);
    T c2 = T(3.3e-4);
    T c7 = T(6.8e-7);
    T r1 = T(820);
    T r2 = T(820);
    T r7 = T(100000);
    T r8 = T(100000);
    T r11 = T(820);
    T r12 = T(100000);
    T r17 = T(470);
    T r18 = T(4700);
    T r20 = T(10000);
    T r22 = T(82000);
    T r23 = T(220000);
    T r24 = T(220000);
    T r25 = T(100000);
    T vr3 = T(1000000);
    T vr4 = T(1000000);
    T vr3Second = T(1e12); // squared resistance
    T vr4Second = T(1e12); // squared resistance
    T c14 = T(2.2e-8);
    T c16 = T(2.2e-8);

    // Fixed sections of the main-domain tail.
    FirstOrderSection<T> highpass11k;
    FirstOrderSection<T> lowpass1k8;
    FirstOrderSection<T> dcBlocker;

    // Post-stage tone controls, run Low then High.
    struct ShelfBanks {
        LowShelfSection<T> low;
        HighShelfSection<T> high;
    };
    ShelfBanks shelfBanks;

    // Linear networks.
    std::array<RcSection<T>, 2> inputSections; // Ch.1, Ch.2
    IntegratorNetwork<T, 4, 2> cascadeBank;
    IntegratorNetwork<T, 7, 3> chLowInputBank;
    IntegratorNetwork<T, 6, 3> chOutputBank;
    IntegratorNetwork<T, 8, 4> interStageBank;
    IntegratorNetwork<T, 9, 4> speakerLoadBank;
    IntegratorNetwork<T, 10, 5> ch1VolumeBank;
    IntegratorNetwork<T, 10, 5> jumpVolumeBank;
    IntegratorNetwork<T, 12, 6> ch2VolumeBank;
    IntegratorNetwork<T, 8, 4> toneStackBank;
    std::array<IntegratorNetwork<T, 10, 5>, 2> ppiBanks; // A, B
    IntegratorNetwork<T, 8, 2, 2> jumpInputBank;
    IntegratorNetwork<T, 20, 6, 2> powerAmpLoopBank;

    // Gains.
    OneLaneRamp<T> boostRamp;
    OneLaneRamp<T> outputRamp;

    Smoother<T> biasEnvelope{T(0), T(0), T(0)};
    Smoother<T> sagGain{T(1), T(1), T(0)};

    // Valve stages: [0] Ch.1 input, [1] Ch.2 input, [2] ahead of the tone stack,
    // [3] second valve of Cascade and Ch.High.
    std::array<TriodeStage<T>, 4> triodeStages;
    std::array<PhaseInverterHalf<T>, 2> phaseInverterHalves; // A, B
    PowerTubeStage<T> powerTubeStage;
    OutputStageCurve<T> outputStageCurve;
    SoftLimit<T> toneStackDriverClip{T(0), T(0), T(0), T(1), T(0)};

    // Settled bias of TriodeStages 1 and 2 between settles: [stage][set], set 1 for Jump.
    std::array<std::array<T, 2>, 2> savedBias{};
    uint8_t rebuildRampPending = 0;
    // r7, r8, r22, r25, vr3, vr4, vr3Second, vr4Second.
    std::array<T*, 8> partPointers{};

private:
    void initPowerTubeCurves() noexcept;
    void settleTriodeStages() noexcept;
    void resetNetworks() noexcept;
    bool memoriesAreFinite() const noexcept;
    // True while a network, a coupling or an input section glides, or a network's states
    // still wait to be carried over to new gains.
    bool circuitMoves() const noexcept;
    // The per-sample circuit; Moving false skips the glide work, for a block that starts
    // with nothing moving (nothing starts to move inside a block).
    // Inlined into each vector path's copy of processMain.
    template <bool Moving>
    [[gnu::always_inline]] void runCircuit(T* __restrict buffer, int32_t count, bool& overloadOut) noexcept;
    T mainRate() const noexcept;
    T parameterValue(int32_t id) const noexcept;

    // Parameter dispatch: a handler stores the value of its parameter, then runs its steps.
    void runHandler(int32_t index) noexcept;
    void storeValue(int32_t index) noexcept;
    void runStep(DispatchStep step) noexcept;
    void onToneControlChanged() noexcept;
    // resistanceB, coupling and bias fields of an input valve (stage 0, 1) or of the
    // second valve of Cascade and Ch.High (stage 3) from its cathode resistor and capacitor.
    void setUpInputStage(int32_t stage, T resistance, T capacitor) noexcept;
    // Bias fields of the valve ahead of the tone stack and of the second Cascade/Ch.High valve.
    void updateToneStageBias() noexcept;
    void updateSecondStageBias() noexcept;

    // Designers of the preamp networks and the tone stack.
    void designInputNetworkOf(int32_t mode) noexcept;
    VolumeNetworkInputs volumeNetworkInputsAt(T rotation) const noexcept;
    void updateInputNetwork() noexcept;
    void updateInputNetworkCh1High() noexcept;
    void updateInputNetworkCh1Low() noexcept;
    void updateInputNetworkCh2High() noexcept;
    void updateInputNetworkCh2Low() noexcept;
    void updateInputNetworkJump() noexcept;
    void updateInputNetworkParallel() noexcept;
    void updateInputNetworkCascade() noexcept;
    void updateInputNetworkChHigh() noexcept;
    void updateToneStack(T bass, T middle, T treble) noexcept;
    void updateVolumeNetwork() noexcept;
    void updateVolumeNetworkCh1(T rotation) noexcept;
    void updateVolumeNetworkCh2(T rotation) noexcept;
    void updateVolumeNetworkJump(T rotation) noexcept;
    void updateVolumeNetworkParallel(T rotation) noexcept;
    void updateVolumeNetworkCascade(T rotation) noexcept;
    void updateVolumeNetworkChHigh(T rotation) noexcept;
    void updateVolumeNetworkChLow(T rotation) noexcept;

    // Designers of the power stage.
    void updatePowerAmpLoop(T rate) noexcept;
    void updatePhaseInverterA() noexcept;
    void updatePhaseInverterB() noexcept;
    void updateSpeakerLoad() noexcept;
    void updatePpiNetworkA(T rate) noexcept;
    void updatePpiNetworkB(T rate) noexcept;
};

} // namespace keltor
