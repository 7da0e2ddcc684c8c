// Volume and mixer networks of the nine channel modes. Each designer first stores
// the volume networks' output scale, then hands the banks its mode runs their targets:
// as a glide where the glide stays stable, else at once.
#include "dsp/amp/C1987X.h"
#include "dsp/amp/IntegratorNetworkStability.h"

#include "dsp/networks/CascadeNetworks.h"
#include "dsp/networks/ChannelVolumeNetworks.h"
#include "dsp/networks/JumpVolumeNetwork.h"
#include "dsp/networks/SingleChannelNetworks.h"
#include "dsp/networks/VolumeNetworkInputs.h"
#include "params/ParameterIds.h"

namespace keltor {

// What the volume designers read: the rotations, the part values the model holds
// (R7, R8, VR3 and VR4 through the part pointers) and the knobs of the parts it does not.
template <typename T>
VolumeNetworkInputs C1987X<T>::volumeNetworkInputsAt(T rotation) const noexcept
{
    // Each knob is read through parameterValue and widened to double, because the designers work
    // in double for both template types.
    auto knob = [this](int32_t id) noexcept { return static_cast<double>(parameterValue(id)); };
    const VolumeNetworkKnobs knobs{knob(R44), knob(R46), knob(C3), knob(C4), knob(C5), knob(C6), knob(C26), knob(C27)};
    // The braces fill VolumeNetworkMembers by position, so these ten values must stay in the order
    // of that struct's fields. Swapping two lines still compiles but feeds the wrong part into the
    // design.
    const VolumeNetworkMembers members{static_cast<double>(loudness1Rotation),
                                       static_cast<double>(loudness2Rotation),
                                       static_cast<double>(r2),
                                       static_cast<double>(*partPointers[0]),
                                       static_cast<double>(*partPointers[1]),
                                       static_cast<double>(r9),
                                       static_cast<double>(r10),
                                       static_cast<double>(r11),
                                       static_cast<double>(*partPointers[4]),
                                       static_cast<double>(*partPointers[5])};
    // The rotation is the only input that changes per call. Knobs and members are read fresh from
    // the model each time, so a part changed since the last call is picked up by the next design.
    return volumeNetworkInputs(knobs, members, static_cast<double>(rotation));
}

// Every volume designer overwrites the shared volumeNetworkScalar. Whichever update ran last
// decides the output scale, so the update for the active mode has to run after any other. The
// design follows mainRate(), so it must be redone when the rate changes.
template <typename T>
void C1987X<T>::updateVolumeNetworkCh1(T rotation) noexcept
{
    const auto design = designVolumeNetworkCh1<T>(volumeNetworkInputsAt(rotation), static_cast<double>(mainRate()));
    volumeNetworkScalar = design.volumeNetworkGain;
    // The same glidesLandBeforeNextSample flag is passed for every bank in this file, so all banks
    // of one design choose between glide and jump together.
    glideOrJump(ch1VolumeBank, design.ch1VolumeLanes, this->glidesLandBeforeNextSample);
}

// This update uses only ch2VolumeBank. The parallel design also writes to that bank.
template <typename T>
void C1987X<T>::updateVolumeNetworkCh2(T rotation) noexcept
{
    const auto design = designVolumeNetworkCh2<T>(volumeNetworkInputsAt(rotation), static_cast<double>(mainRate()));
    volumeNetworkScalar = design.volumeNetworkGain;
    glideOrJump(ch2VolumeBank, design.ch2VolumeLanes, this->glidesLandBeforeNextSample);
}

// Jump writes ch1VolumeBank as well as its own bank. After switching between Ch1, Jump and
// Parallel, that bank holds whichever of them was designed last.
template <typename T>
void C1987X<T>::updateVolumeNetworkJump(T rotation) noexcept
{
    const auto design = designVolumeNetworkJump<T>(volumeNetworkInputsAt(rotation), static_cast<double>(mainRate()));
    volumeNetworkScalar = design.volumeNetworkGain;
    glideOrJump(ch1VolumeBank, design.ch1VolumeLanes, this->glidesLandBeforeNextSample);
    glideOrJump(jumpVolumeBank, design.jumpVolumeLanes, this->glidesLandBeforeNextSample);
}

// Parallel sets both channel banks from one design. Both receive targets in the same call, so
// neither channel is left with another mode's coefficients.
template <typename T>
void C1987X<T>::updateVolumeNetworkParallel(T rotation) noexcept
{
    const auto design =
        designVolumeNetworkParallel<T>(volumeNetworkInputsAt(rotation), static_cast<double>(mainRate()));
    volumeNetworkScalar = design.volumeNetworkGain;
    glideOrJump(ch1VolumeBank, design.ch1VolumeLanes, this->glidesLandBeforeNextSample);
    glideOrJump(ch2VolumeBank, design.ch2VolumeLanes, this->glidesLandBeforeNextSample);
}

// Cascade sets inputGain1 but not inputGain2. interStageBank is shared with ChHigh, so the last of
// those two to run sets its targets.
template <typename T>
void C1987X<T>::updateVolumeNetworkCascade(T rotation) noexcept
{
    const auto design =
        designVolumeNetworkCascade<T>(volumeNetworkInputsAt(rotation), static_cast<double>(mainRate()));
    volumeNetworkScalar = design.volumeNetworkGain;
    inputGain1 = design.inputGain1;
    glideOrJump(interStageBank, design.interStageLanes, this->glidesLandBeforeNextSample);
    glideOrJump(cascadeBank, design.cascadeLanes, this->glidesLandBeforeNextSample);
}

// ChHigh sets inputGain2. It shares interStageBank with Cascade and chOutputBank with ChLow.
template <typename T>
void C1987X<T>::updateVolumeNetworkChHigh(T rotation) noexcept
{
    const auto design = designVolumeNetworkChHigh<T>(volumeNetworkInputsAt(rotation), static_cast<double>(mainRate()));
    volumeNetworkScalar = design.volumeNetworkGain;
    inputGain2 = design.inputGain2;
    glideOrJump(interStageBank, design.interStageLanes, this->glidesLandBeforeNextSample);
    glideOrJump(chOutputBank, design.chOutputLanes, this->glidesLandBeforeNextSample);
}

// ChLow replaces the inter-stage bank with chLowInputBank. It writes chOutputBank just as ChHigh
// does.
template <typename T>
void C1987X<T>::updateVolumeNetworkChLow(T rotation) noexcept
{
    const auto design = designVolumeNetworkChLow<T>(volumeNetworkInputsAt(rotation), static_cast<double>(mainRate()));
    volumeNetworkScalar = design.volumeNetworkGain;
    inputGain2 = design.inputGain2;
    glideOrJump(chLowInputBank, design.chLowInputLanes, this->glidesLandBeforeNextSample);
    glideOrJump(chOutputBank, design.chOutputLanes, this->glidesLandBeforeNextSample);
}

// Explicit instantiations for float and double. The templates are defined only in this file, so
// other translation units link against these. A new member or designer needs a line for both
// types.
template VolumeNetworkInputs C1987X<float>::volumeNetworkInputsAt(float) const noexcept;
template VolumeNetworkInputs C1987X<double>::volumeNetworkInputsAt(double) const noexcept;
template void C1987X<float>::updateVolumeNetworkCh1(float) noexcept;
template void C1987X<double>::updateVolumeNetworkCh1(double) noexcept;
template void C1987X<float>::updateVolumeNetworkCh2(float) noexcept;
template void C1987X<double>::updateVolumeNetworkCh2(double) noexcept;
template void C1987X<float>::updateVolumeNetworkJump(float) noexcept;
template void C1987X<double>::updateVolumeNetworkJump(double) noexcept;
template void C1987X<float>::updateVolumeNetworkParallel(float) noexcept;
template void C1987X<double>::updateVolumeNetworkParallel(double) noexcept;
template void C1987X<float>::updateVolumeNetworkCascade(float) noexcept;
template void C1987X<double>::updateVolumeNetworkCascade(double) noexcept;
template void C1987X<float>::updateVolumeNetworkChHigh(float) noexcept;
template void C1987X<double>::updateVolumeNetworkChHigh(double) noexcept;
template void C1987X<float>::updateVolumeNetworkChLow(float) noexcept;
template void C1987X<double>::updateVolumeNetworkChLow(double) noexcept;

} // namespace keltor
