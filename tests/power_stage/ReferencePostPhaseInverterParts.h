// The reference design of the post-phase-inverter networks: default tail and feedback
// parts, R34 = R35 = 1500 ohm (knob 3.5), C15 = 47 pF (knob 2), PPI Volume 0.5, loop
// scalars 0.9 and 0.95.
#pragma once

#include "dsp/amp/PostPhaseInverterDesign.h"

namespace keltor::test {

inline PostPhaseInverterParts referencePostPhaseInverterParts()
{
    PostPhaseInverterParts p;
    p.presenceType = 0;
    p.r17 = 470;
    p.r20 = 10000;
    p.r21 = 100000;
    p.vr8 = 5000;
    p.r18 = 4700;
    p.r22 = 82000;
    p.r25 = 100000;
    p.ppiVolume = 0.5;
    p.c14 = 22e-9;
    p.c16 = 22e-9;
    p.r23 = 220000;
    p.r24 = 220000;
    p.r34 = 1500;
    p.r35 = 1500;
    p.c15 = 47e-12;
    p.loopScalarA = 0.9;
    p.loopScalarB = 0.95;
    return p;
}

} // namespace keltor::test
