// What the volume and mixer network designers read: the two volume rotations,
// the value of the volume-network taper at the LOUDNESS1 knob, and the part values
// of the preamp's passive networks (ohms, farads).
#pragma once

#include "dsp/networks/VolumeNetworkTransfer.h"

namespace keltor {

struct VolumeNetworkInputs {
    double loudness1Rotation = 0.0;    // stored LOUDNESS1 rotation
    double loudness2Rotation = 0.0;    // LOUDNESS2 rotation
    double volumeTaperRotation = 0.0;  // volume-network taper at the LOUDNESS1 knob
    MixerParts mixer{};                // C3..C6, R9, R10, VR3, VR4
    double r2 = 0.0;
    double r7 = 0.0;
    double r8 = 0.0;
    double r11 = 0.0;
    double r44 = 0.0;
    double r46 = 0.0;
    double c26 = 0.0;
    double c27 = 0.0;
};

// Knob positions (0..10) of the parts that no model member holds.
struct VolumeNetworkKnobs {
    double r44;
    double r46;
    double c3;
    double c4;
    double c5;
    double c6;
    double c26;
    double c27;
};

// Part values and rotations the amplifier model keeps as members.
struct VolumeNetworkMembers {
    double loudness1Rotation;
    double loudness2Rotation;
    double r2;
    double r7;
    double r8;
    double r9;
    double r10;
    double r11;
    double vr3;
    double vr4;
};

// Looks the knob-set parts up in their part tapers (in double) and gathers the rest.
VolumeNetworkInputs volumeNetworkInputs(const VolumeNetworkKnobs& knobs, const VolumeNetworkMembers& members,
                                        double volumeTaperRotation) noexcept;

} // namespace keltor
