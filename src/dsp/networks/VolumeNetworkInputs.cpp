/*
 * Turns knob positions and model members into the flat record the volume and mixer network
 * designers read. Knob-set parts are converted to part values through the shared E12 part tapers,
 * while rotations and model-held part values are copied unchanged; the volume-network taper
 * rotation arrives as its own argument.
 */
#include "dsp/networks/VolumeNetworkInputs.h"

#include "params/E12Tapers.h"

namespace keltor {

VolumeNetworkInputs volumeNetworkInputs(const VolumeNetworkKnobs& knobs, const VolumeNetworkMembers& members,
                                        double volumeTaperRotation) noexcept
{
    // The taper set is fetched once by reference and reused for every lookup: C3, C4 and C5 share
    // TaperC220p, while C6, C26 and C27 share TaperC10p.
    const E12Tapers<double>& tapers = e12Tapers<double>();
    VolumeNetworkInputs in{};
    in.loudness1Rotation = members.loudness1Rotation;
    in.loudness2Rotation = members.loudness2Rotation;
    in.volumeTaperRotation = volumeTaperRotation;
    in.mixer.c3 = tapers.TaperC220p.lookup(knobs.c3);
    in.mixer.c4 = tapers.TaperC220p.lookup(knobs.c4);
    in.mixer.c5 = tapers.TaperC220p.lookup(knobs.c5);
    in.mixer.c6 = tapers.TaperC10p.lookup(knobs.c6);
    in.mixer.r9 = members.r9;
    in.mixer.r10 = members.r10;
    in.mixer.vr3 = members.vr3;
    in.mixer.vr4 = members.vr4;
    in.r2 = members.r2;
    in.r7 = members.r7;
    in.r8 = members.r8;
    in.r11 = members.r11;
    in.r44 = tapers.TaperR100.lookup(knobs.r44);
    in.r46 = tapers.TaperR1k.lookup(knobs.r46);
    in.c26 = tapers.TaperC10p.lookup(knobs.c26);
    in.c27 = tapers.TaperC10p.lookup(knobs.c27);
    return in;
}

} // namespace keltor
