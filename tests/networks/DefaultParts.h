// Test support: the volume networks' inputs with every knob at its default.
#pragma once

#include "dsp/networks/VolumeNetworkInputs.h"

namespace keltor::test {

// Knob defaults: R44 9, R46 9, C3 6, C4 6, C5 4, C6 5, C26 5, C27 6 (100 kohm, 1 Mohm,
// 22 nF, 22 nF, 4.7 nF, 470 pF, 470 pF, 1 nF); members at their defaults: LOUDNESS1
// at 10 (0.998), LOUDNESS2 at 0, R2 = R11 = 820 ohm, R7 = R8 = 100 kohm,
// R9 = R10 = 470 kohm, VR3 = VR4 = 1 Mohm; the volume-network taper at 0.998.
inline VolumeNetworkInputs defaultVolumeInputs()
{
    return volumeNetworkInputs({9, 9, 6, 6, 4, 5, 5, 6},
                               {0.998, 0.0, 820, 100000, 100000, 470000, 470000, 820, 1e6, 1e6}, 0.998);
}

inline VolumeNetworkInputs withRotations(VolumeNetworkInputs in, double loudness1, double loudness2,
                                         double volumeTaper)
{
    in.loudness1Rotation = loudness1;
    in.loudness2Rotation = loudness2;
    in.volumeTaperRotation = volumeTaper;
    return in;
}

} // namespace keltor::test
