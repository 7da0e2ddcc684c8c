// Channel input networks: each channel mode's network between the input and the
// grid of its first valve, designed for the current main rate.
#include "dsp/amp/C1987X.h"

#include "dsp/networks/InputNetwork.h"
#include "params/ChannelMode.h"

#include <cstddef>

namespace keltor {

// Picks the input-network designer for the stored channel mode. ChLow and any value not listed
// fall to the default case, so the input targets stay as they were.
template <typename T>
void C1987X<T>::updateInputNetwork() noexcept
{
    // chMode holds the integer index written by storeValue, so it is cast back to the enum here to
    // choose a case.
    switch (static_cast<ChannelMode>(chMode)) {
    case ChannelMode::Ch1High:
        updateInputNetworkCh1High();
        break;
    case ChannelMode::Ch1Low:
        updateInputNetworkCh1Low();
        break;
    case ChannelMode::Ch2High:
        updateInputNetworkCh2High();
        break;
    case ChannelMode::Ch2Low:
        updateInputNetworkCh2Low();
        break;
    case ChannelMode::Jump:
        updateInputNetworkJump();
        break;
    case ChannelMode::Parallel:
        updateInputNetworkParallel();
        break;
    case ChannelMode::Cascade:
        updateInputNetworkCascade();
        break;
    case ChannelMode::ChHigh:
        updateInputNetworkChHigh();
        break;
    default:
        break;
    }
}

// Designs the input network of `mode` and hands the sections (or the Jump network)
// that mode runs their new targets, with the two first-stage gains.
template <typename T>
void C1987X<T>::designInputNetworkOf(int32_t mode) noexcept
{
    // The design is worked out in double from the LOUDNESS1 rotation, R1, R2 and the two parts
    // reached through partPointers[0] and partPointers[1]. The pointed-to values are read at this
    // call, so later changes to them take effect only on the next design.
    const InputNetworkParts parts{static_cast<double>(loudness1Rotation), static_cast<double>(r1),
                                  static_cast<double>(r2), static_cast<double>(*partPointers[0]),
                                  static_cast<double>(*partPointers[1])};
    // The coefficients are designed for mainRate(), so the same parts at another rate give other
    // targets.
    const InputNetworkDesign<T> design = designInputNetwork<T>(mode, parts, static_cast<double>(mainRate()));
    // If no design comes back, the function returns before writing anything. The gains and every
    // section and Jump target keep their previous values, so a failed design never leaves a
    // half-written network.
    if (!design.designed) {
        return;
    }
    // The gains are written only after a design succeeds. They are set at once, not ramped like
    // the section coefficients.
    inputGain1 = design.inputGain1;
    inputGain2 = design.inputGain2;
    // Only the sections this mode's design marks are handed new targets. The rest keep their
    // earlier targets and ramps, so the networks of other modes are not disturbed.
    for (std::size_t k = 0; k < inputSections.size(); ++k) {
        if (design.writesSection[k]) {
            inputSections[k].coefficients.setTargets(design.sections[k]);
        }
    }
    // The Jump network is a separate bank with its lanes passed as one array. It is touched only
    // when the design asks for it.
    if (design.writesJumpBank) {
        jumpInputBank.coefficients.setTargets(design.jumpLanes.data());
    }
}

// Each per-mode wrapper passes its own fixed mode id rather than reading chMode. Calling one
// directly therefore designs that mode whatever mode is stored.
template <typename T>
void C1987X<T>::updateInputNetworkCh1High() noexcept
{
    designInputNetworkOf(static_cast<int32_t>(ChannelMode::Ch1High));
}

template <typename T>
void C1987X<T>::updateInputNetworkCh1Low() noexcept
{
    designInputNetworkOf(static_cast<int32_t>(ChannelMode::Ch1Low));
}

template <typename T>
void C1987X<T>::updateInputNetworkCh2High() noexcept
{
    designInputNetworkOf(static_cast<int32_t>(ChannelMode::Ch2High));
}

template <typename T>
void C1987X<T>::updateInputNetworkCh2Low() noexcept
{
    designInputNetworkOf(static_cast<int32_t>(ChannelMode::Ch2Low));
}

template <typename T>
void C1987X<T>::updateInputNetworkJump() noexcept
{
    designInputNetworkOf(static_cast<int32_t>(ChannelMode::Jump));
}

template <typename T>
void C1987X<T>::updateInputNetworkParallel() noexcept
{
    designInputNetworkOf(static_cast<int32_t>(ChannelMode::Parallel));
}

template <typename T>
void C1987X<T>::updateInputNetworkCascade() noexcept
{
    designInputNetworkOf(static_cast<int32_t>(ChannelMode::Cascade));
}

template <typename T>
void C1987X<T>::updateInputNetworkChHigh() noexcept
{
    designInputNetworkOf(static_cast<int32_t>(ChannelMode::ChHigh));
}

// The member definitions live in this source file, so only these float and double instantiations
// exist for other translation units to link against.
template void C1987X<float>::updateInputNetwork() noexcept;
template void C1987X<double>::updateInputNetwork() noexcept;
template void C1987X<float>::updateInputNetworkCh1High() noexcept;
template void C1987X<double>::updateInputNetworkCh1High() noexcept;
template void C1987X<float>::updateInputNetworkCh1Low() noexcept;
template void C1987X<double>::updateInputNetworkCh1Low() noexcept;
template void C1987X<float>::updateInputNetworkCh2High() noexcept;
template void C1987X<double>::updateInputNetworkCh2High() noexcept;
template void C1987X<float>::updateInputNetworkCh2Low() noexcept;
template void C1987X<double>::updateInputNetworkCh2Low() noexcept;
template void C1987X<float>::updateInputNetworkJump() noexcept;
template void C1987X<double>::updateInputNetworkJump() noexcept;
template void C1987X<float>::updateInputNetworkParallel() noexcept;
template void C1987X<double>::updateInputNetworkParallel() noexcept;
template void C1987X<float>::updateInputNetworkCascade() noexcept;
template void C1987X<double>::updateInputNetworkCascade() noexcept;
template void C1987X<float>::updateInputNetworkChHigh() noexcept;
template void C1987X<double>::updateInputNetworkChHigh() noexcept;
template void C1987X<float>::designInputNetworkOf(int32_t) noexcept;
template void C1987X<double>::designInputNetworkOf(int32_t) noexcept;

} // namespace keltor
