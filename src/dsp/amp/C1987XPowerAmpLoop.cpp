// Power-amp feedback and presence loop: the closed loop around the phase inverter
// and the power valves, with the scalars the post-phase-inverter networks read.
#include "dsp/amp/C1987X.h"

#include "dsp/amp/ParameterDispatchValues.h"
#include "dsp/amp/PowerAmpLoopDesign.h"
#include "params/ParameterIds.h"

namespace keltor {

// rate: the main domain's rate. C12 comes from its knob on every call.
template <typename T>
void C1987X<T>::updatePowerAmpLoop(T rate) noexcept
{
    PowerAmpLoopParts parts;
    parts.presenceType = presenceType;
    parts.presenceRotation = static_cast<double>(presenceRotation);
    parts.ppiVolume = static_cast<double>(ppiVolume);
    parts.r17 = static_cast<double>(r17);
    parts.r18 = static_cast<double>(r18);
    parts.r20 = static_cast<double>(r20);
    parts.r21 = static_cast<double>(r21);
    parts.r22 = static_cast<double>(*partPointers[2]);
    parts.r23 = static_cast<double>(r23);
    parts.r24 = static_cast<double>(r24);
    parts.r25 = static_cast<double>(*partPointers[3]);
    parts.vr8 = static_cast<double>(vr8);
    parts.c12 = static_cast<double>(presenceCapacitance<T>(static_cast<double>(parameterValue(C12))));
    parts.c14 = static_cast<double>(c14);
    parts.c16 = static_cast<double>(c16);
    parts.attenuatorStep = attenuatorStep;
    parts.damping = static_cast<double>(damping);

    const PowerAmpLoopDesign<T> design = designPowerAmpLoop<T>(parts, static_cast<double>(rate));
    envelopeScale = design.envelopeScale;
    if (design.lanesValid) {
        powerAmpLoopBank.coefficients.setTargets(design.lanes);
    }
    if (design.writesLoop) {
        loopScalarA = design.loopScalarA;
        loopScalarB = design.loopScalarB;
    }
}

template void C1987X<float>::updatePowerAmpLoop(float) noexcept;
template void C1987X<double>::updatePowerAmpLoop(double) noexcept;

} // namespace keltor
