// Set-up, clearing and snapping of the three rate domains, and the pre and post stages.
#include "dsp/amp/C1987X.h"

#include "dsp/core/FxFlags.h"
#include "params/ParameterIds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace keltor {

namespace {

// Glide of the parameter ramps: 0.002 s, or 96 samples at 48000 Hz.
constexpr double kGlideSeconds = 0.002;
constexpr double kOutputGlideSeconds = 0.5;
constexpr double kMainStageHoldSeconds = 0.5;
// Host rates of 80001 Hz and above get the 40 kHz low-pass; 80000 Hz and below leave it off.
constexpr int32_t kHostRateFilterThreshold = 80001; // Hz
constexpr double kHostRateLowPassHz = 40000.0;
constexpr double kEnvelopeHz = 10.0;
constexpr double kSagHz = 0.1;
constexpr double kHighpassHz = 11000.0;
// DC gain of lowpass1k8: (b0 + b1) / (1 + a1) = (0.6 / (1 + K)) / (1 / (1 + K)) = 0.6.
constexpr double kLowpassGain = 0.6;
constexpr double kLowpassTimeConstant = 8.841941282883075e-5; // 1 / (2 pi 1800 Hz)
constexpr double kDcBlockerTimeConstant = 0.021507424742148017; // 1 / (2 pi 7.4 Hz)

// Rates are read as T; a rate of 0 or below designs as if at rest (no NaN, no infinity).
double usableRate(double rate) noexcept
{
    // Zero and negative rates become 0 before they enter any division or angle.
    return rate > 0.0 ? rate : 0.0;
}

// Prewarped bilinear one-pole: sin w, cos w and D = 1 + cos w + sin w, from which
// b0 = sin w / D (low-pass) or (1 + cos w) / D (high-pass) and a1 = (sin w - 1 - cos w) / D.
struct BilinearOnePole {
    // sin w / (1 + cos w) equals tan(w / 2), the prewarped bilinear gain, so no tangent is taken.
    double sine;
    double cosine;
    double denominator;
};

BilinearOnePole bilinearOnePole(double frequency, double rate) noexcept
{
    const double angle = rate > 0.0 ? 2.0 * std::numbers::pi * frequency / rate : 0.96 * std::numbers::pi;
    // Caps w at 0.96 pi because D = 1 + cos w + sin w falls to 0 at w = pi. For 40 kHz at 88200
    // Hz, w = 0.907 pi and is kept; at 80001 Hz, w is just under pi and is capped.
    const double w = std::min(angle, 0.96 * std::numbers::pi);
    const double sine = std::sin(w);
    const double cosine = std::cos(w);
    return {sine, cosine, 1.0 + cosine + sine};
}

} // namespace

template <typename T>
void C1987X<T>::setSampleRate(int32_t domain) noexcept
{
    switch (domain) {
    case PreDomain: {
        // Boost glide: 0.002 s times the host rate, or 96 samples at 48000 Hz.
        const T rate = static_cast<T>(*this->rates[PreDomain]);
        boostRamp.setLength(T(kGlideSeconds) * rate);
        break;
    }
    case MainDomain: {
        const T rate = mainRate();
        inputSections[0].setLength(T(kGlideSeconds) * rate);
        // Every other main-domain ramp copies the first input section's length and inverse, so
        // they all glide over exactly the same number of samples.
        const RampLength<T> glide{inputSections[0].coefficients.length[0], inputSections[0].coefficients.inverseLength[0]};
        inputSections[1].setLength(glide);
        jumpInputBank.coefficients.setLength(glide);
        cascadeBank.coefficients.setLength(glide);
        chLowInputBank.coefficients.setLength(glide);
        chOutputBank.coefficients.setLength(glide);
        interStageBank.coefficients.setLength(glide);
        ch1VolumeBank.coefficients.setLength(glide);
        jumpVolumeBank.coefficients.setLength(glide);
        ch2VolumeBank.coefficients.setLength(glide);
        toneStackBank.coefficients.setLength(glide);
        powerAmpLoopBank.coefficients.setLength(glide);
        speakerLoadBank.coefficients.setLength(glide);
        ppiBanks[0].coefficients.setLength(glide);
        ppiBanks[1].coefficients.setLength(glide);
        for (TriodeStage<T>& stage : triodeStages) {
            stage.coupling.setLength(glide);
        }
        powerTubeStage.ramp.setLength(glide);

        const double fs = usableRate(static_cast<double>(rate));
        // The same coefficient is the bias tracking rate of every valve stage, so the bias follows
        // the 10 Hz envelope pole.
        const T envelopeCoefficient = static_cast<T>(onePoleCoefficient(kEnvelopeHz, fs));
        biasEnvelope.coefficient = envelopeCoefficient;
        sagGain.coefficient = static_cast<T>(onePoleCoefficient(kSagHz, fs));

        // The stages are reset and settled again because their rate and tracking coefficient have
        // just changed, which moves their rest point.
        for (TriodeStage<T>& stage : triodeStages) {
            stage.sampleRate = rate;
            stage.biasTrack = envelopeCoefficient;
            stage.resetToRest();
            stage.settleAtZeroInput();
        }
        for (PhaseInverterHalf<T>& half : phaseInverterHalves) {
            half.biasTrack = envelopeCoefficient;
            half.settleAtZeroInput();
        }

        // The hold is 0.5 s truncated to whole samples (96000 at 192000 Hz); a rate of 0 or below
        // gives a hold of 0. The counter restarts.
        const T holdSamples = std::trunc(T(kMainStageHoldSeconds) * rate);
        this->holds[MainDomain].hold = holdSamples > T(0) ? static_cast<int32_t>(holdSamples) : 0;
        this->holds[MainDomain].counter = 0;
        break;
    }
    case PostDomain: {
        const T rate = static_cast<T>(*this->rates[PostDomain]);
        const RampLength<T> glide = makeRampLength(T(kGlideSeconds) * rate);
        shelfBanks.low.bank.setLength(glide);
        shelfBanks.high.bank.setLength(glide);
        // The output gain glides over 0.5 s, far slower than the 2 ms of the shelves.
        outputRamp.setLength(T(kOutputGlideSeconds) * rate);
        break;
    }
    default:
        break;
    }
}

template <typename T>
void C1987X<T>::setDomainFilters(int32_t domain) noexcept
{
    if (domain == PreDomain) {
        const int32_t hostRate = *this->rates[PreDomain];
        // Below the threshold the flag is cleared and the section's old coefficients stay unused.
        if (hostRate < kHostRateFilterThreshold) {
            this->flags &= ~FxFlags::HostRateFilter;
            return;
        }
        this->flags |= FxFlags::HostRateFilter;
        const BilinearOnePole p = bilinearOnePole(kHostRateLowPassHz, static_cast<double>(hostRate));
        FirstOrderSection<T>& lowPass = this->outputSections[0];
        // The low-pass puts b0 on both taps, which gives a zero at Nyquist.
        lowPass.b0 = static_cast<T>(p.sine / p.denominator);
        lowPass.b1 = lowPass.b0;
        lowPass.a1 = static_cast<T>((p.sine - 1.0 - p.cosine) / p.denominator);
        return;
    }
    if (domain != MainDomain) {
        return;
    }
    const double fs = usableRate(static_cast<double>(mainRate()));

    const BilinearOnePole p = bilinearOnePole(kHighpassHz, fs);
    // The high-pass uses 1 + cos w on b0 and its negative on b1, so DC is blocked; a main rate of
    // 22050 Hz would give w = 0.998 pi, capped to 0.96 pi.
    highpass11k.b0 = static_cast<T>((1.0 + p.cosine) / p.denominator);
    highpass11k.b1 = -highpass11k.b0;
    highpass11k.a1 = static_cast<T>((p.sine - 1.0 - p.cosine) / p.denominator);

    // K = tau * fs; at 96000 Hz K = 8.488, so b0 = 0.6 / 9.488 = 0.0632 and a1 = -0.8946.
    const double lowpassK = kLowpassTimeConstant * fs;
    lowpass1k8.b0 = static_cast<T>(kLowpassGain / (1.0 + lowpassK));
    lowpass1k8.b1 = T(0);
    lowpass1k8.a1 = static_cast<T>(-lowpassK / (1.0 + lowpassK));

    // At 96000 Hz K = 2064.7 and b0 = 0.999516; a rate of 0 gives K = 0, so all three coefficients
    // become 0.
    const double dcK = kDcBlockerTimeConstant * fs;
    dcBlocker.b0 = static_cast<T>(dcK / (1.0 + dcK));
    dcBlocker.b1 = -dcBlocker.b0;
    dcBlocker.a1 = -dcBlocker.b0;
}

template <typename T>
void C1987X<T>::processPre(T* buffer, int32_t count) noexcept
{
    // The ramp advances before the multiply, so the first sample already uses the advanced gain.
    for (int32_t i = 0; i < count; ++i) {
        boostRamp.advance();
        buffer[i] = buffer[i] * boostRamp.current;
    }
}

template <typename T>
void C1987X<T>::processPost(T* buffer, int32_t count) noexcept
{
    // The shelves and the output ramp are copied for the block and put back after it: the
    // writes to the buffer then leave their states in registers.
    LowShelfSection<T> low = shelfBanks.low;
    HighShelfSection<T> high = shelfBanks.high;
    OneLaneRamp<T> output = outputRamp;
    for (int32_t i = 0; i < count; ++i) {
        // Each ramp advances once per sample ahead of the step that uses it: output first, then
        // Low, then High.
        output.advance();
        low.bank.advance();
        const T x = low.step(buffer[i]);
        high.bank.advance();
        buffer[i] = high.step(x) * output.current;
    }
    // Without these copies back, the block's filter states and ramp progress would be lost.
    shelfBanks.low = low;
    shelfBanks.high = high;
    outputRamp = output;
}

template <typename T>
void C1987X<T>::clearState(int32_t domain) noexcept
{
    // Only the memories are cleared here: coefficients and ramps keep their values, and the stages
    // return to rest without a new settle. The pre domain has nothing to clear, and the post
    // domain clears only the shelves, leaving the output ramp where it is.
    if (domain == MainDomain) {
        highpass11k.clear();
        lowpass1k8.clear();
        dcBlocker.clear();
        inputSections[0].clear();
        inputSections[1].clear();
        cascadeBank.clear();
        chLowInputBank.clear();
        chOutputBank.clear();
        interStageBank.clear();
        speakerLoadBank.clear();
        ch1VolumeBank.clear();
        jumpVolumeBank.clear();
        ch2VolumeBank.clear();
        toneStackBank.clear();
        ppiBanks[0].clear();
        ppiBanks[1].clear();
        jumpInputBank.clear();
        powerAmpLoopBank.clear();
        for (TriodeStage<T>& stage : triodeStages) {
            stage.resetToRest();
        }
        for (PhaseInverterHalf<T>& half : phaseInverterHalves) {
            half.resetToRest();
        }
        biasEnvelope.reset();
        sagGain.reset();
    } else if (domain == PostDomain) {
        shelfBanks.low.clearState();
        shelfBanks.high.clearState();
    }
}

template <typename T>
void C1987X<T>::snapAll(int32_t domain) noexcept
{
    switch (domain) {
    case PreDomain:
        // Snapping jumps each ramp to its target, so the next block starts on the final values
        // with no glide.
        boostRamp.snap();
        break;
    case MainDomain:
        inputSections[0].coefficients.snap();
        inputSections[1].coefficients.snap();
        jumpInputBank.coefficients.snap();
        cascadeBank.coefficients.snap();
        chLowInputBank.coefficients.snap();
        chOutputBank.coefficients.snap();
        interStageBank.coefficients.snap();
        ch1VolumeBank.coefficients.snap();
        jumpVolumeBank.coefficients.snap();
        ch2VolumeBank.coefficients.snap();
        toneStackBank.coefficients.snap();
        powerAmpLoopBank.coefficients.snap();
        speakerLoadBank.coefficients.snap();
        ppiBanks[0].coefficients.snap();
        ppiBanks[1].coefficients.snap();
        powerTubeStage.ramp.snap();
        break;
    case PostDomain:
        shelfBanks.low.bank.snap();
        shelfBanks.high.bank.snap();
        outputRamp.snap();
        break;
    default:
        break;
    }
}

template <typename T>
int32_t C1987X<T>::parameterDomain(int32_t index) const noexcept
{
    // Low and High run in the post domain and Boost in the pre domain; every other index runs in
    // the main domain.
    if (index == Low || index == High) {
        return PostDomain;
    }
    return index == Boost ? PreDomain : MainDomain;
}

template <typename T>
void C1987X<T>::snapParameter(int32_t index, int32_t domain) noexcept
{
    // AllDomains snaps any parameter; any other domain snaps only the parameters that belong to
    // it.
    if (domain != AllDomains && domain != parameterDomain(index)) {
        return;
    }
    // The volume group is shared by the Loudness/R7–C6 case and the R44/VR3/VR4 case.
    auto snapVolumeGroup = [this]() noexcept {
        cascadeBank.coefficients.snap();
        chLowInputBank.coefficients.snap();
        chOutputBank.coefficients.snap();
        interStageBank.coefficients.snap();
        ch1VolumeBank.coefficients.snap();
        jumpVolumeBank.coefficients.snap();
        ch2VolumeBank.coefficients.snap();
    };
    // Each index snaps the ramps that its designers write; indices not listed here snap nothing.
    switch (index) {
    case ChMode:
        jumpInputBank.coefficients.snap();
        triodeStages[0].coupling.snap();
        inputSections[0].coefficients.snap();
        triodeStages[1].coupling.snap();
        inputSections[1].coefficients.snap();
        break;
    case Attenuator:
    case DumpingFactor:
        powerAmpLoopBank.coefficients.snap();
        speakerLoadBank.coefficients.snap();
        break;
    case Presence:
    case PresenceType:
    case R17:
    case R20:
    case C15:
        powerAmpLoopBank.coefficients.snap();
        break;
    case Bass:
    case Middle:
    case Treble:
    case Master:
    case BypassMaster:
    case R12:
    case R13:
    case VR4Master:
    case VR5:
    case VR6:
    case VR7:
    case C8:
    case C9:
    case C10:
        toneStackBank.coefficients.snap();
        break;
    case Loudness1:
    case Loudness2:
    case R7:
    case R8:
    case R9:
    case R10:
    case C3:
    case C4:
    case C5:
    case C6:
        inputSections[0].coefficients.snap();
        inputSections[1].coefficients.snap();
        jumpInputBank.coefficients.snap();
        snapVolumeGroup();
        break;
    case R44:
    case VR3:
    case VR4:
        snapVolumeGroup();
        break;
    case R46:
    case C26:
    case C27:
        chLowInputBank.coefficients.snap();
        chOutputBank.coefficients.snap();
        interStageBank.coefficients.snap();
        break;
    case PpiVolume:
    case R18:
    case R22:
    case R23:
    case R24:
    case R25:
    case VR8:
    case C12:
    case C14:
    case C16:
        powerAmpLoopBank.coefficients.snap();
        ppiBanks[0].coefficients.snap();
        ppiBanks[1].coefficients.snap();
        break;
    case R21:
        powerAmpLoopBank.coefficients.snap();
        ppiBanks[0].coefficients.snap();
        ppiBanks[1].coefficients.snap();
        speakerLoadBank.coefficients.snap();
        break;
    case R34:
    case R35:
        ppiBanks[0].coefficients.snap();
        ppiBanks[1].coefficients.snap();
        break;
    case Low:
        shelfBanks.low.bank.snap();
        break;
    case High:
        shelfBanks.high.bank.snap();
        break;
    case Boost:
        boostRamp.snap();
        break;
    case PTubeBias:
        powerTubeStage.ramp.snap();
        break;
    case R1:
    // R1 and C1 snap the couplings of both stage 0 and stage 3.
    case C1:
        triodeStages[0].coupling.snap();
        triodeStages[3].coupling.snap();
        break;
    case R2:
    case C2:
        triodeStages[1].coupling.snap();
        break;
    case R11:
    case C7:
        triodeStages[2].coupling.snap();
        break;
    default:
        break;
    }
}

// The members of this file are built for float and double only.
template void C1987X<float>::setSampleRate(int32_t) noexcept;
template void C1987X<double>::setSampleRate(int32_t) noexcept;
template void C1987X<float>::setDomainFilters(int32_t) noexcept;
template void C1987X<double>::setDomainFilters(int32_t) noexcept;
template void C1987X<float>::processPre(float*, int32_t) noexcept;
template void C1987X<double>::processPre(double*, int32_t) noexcept;
template void C1987X<float>::processPost(float*, int32_t) noexcept;
template void C1987X<double>::processPost(double*, int32_t) noexcept;
template void C1987X<float>::clearState(int32_t) noexcept;
template void C1987X<double>::clearState(int32_t) noexcept;
template void C1987X<float>::snapAll(int32_t) noexcept;
template void C1987X<double>::snapAll(int32_t) noexcept;
template int32_t C1987X<float>::parameterDomain(int32_t) const noexcept;
template int32_t C1987X<double>::parameterDomain(int32_t) const noexcept;
template void C1987X<float>::snapParameter(int32_t, int32_t) noexcept;
template void C1987X<double>::snapParameter(int32_t, int32_t) noexcept;

} // namespace keltor
