// Post-phase-inverter networks: the couplings from the two phase-inverter plates to
// the power-valve grids. Both read the loop scalars the power-amp loop last wrote.
#include "dsp/amp/C1987X.h"

#include "dsp/amp/ParameterDispatchValues.h"
#include "dsp/amp/PostPhaseInverterDesign.h"
#include "params/ParameterIds.h"

namespace keltor {

namespace {

// The parts of both networks; R34, R35 and C15 come from their knobs on every call.
template <typename T>
PostPhaseInverterParts postPhaseInverterParts(const C1987X<T>& model, double r34Knob, double r35Knob,
                                              double c15Knob) noexcept
{
    // Collects the parts both sides share. R22 and R25 are read through partPointers[2] and
    // partPointers[3] at the moment of the call.
    PostPhaseInverterParts parts;
    parts.presenceType = model.presenceType;
    parts.r17 = static_cast<double>(model.r17);
    parts.r20 = static_cast<double>(model.r20);
    parts.r21 = static_cast<double>(model.r21);
    parts.vr8 = static_cast<double>(model.vr8);
    parts.r18 = static_cast<double>(model.r18);
    parts.r22 = static_cast<double>(*model.partPointers[2]);
    parts.r25 = static_cast<double>(*model.partPointers[3]);
    parts.ppiVolume = static_cast<double>(model.ppiVolume);
    parts.c14 = static_cast<double>(model.c14);
    parts.c16 = static_cast<double>(model.c16);
    parts.r23 = static_cast<double>(model.r23);
    parts.r24 = static_cast<double>(model.r24);
    // The three knob values are turned into component values here by their tapers.
    parts.r34 = static_cast<double>(gridStopperResistance<T>(r34Knob));
    parts.r35 = static_cast<double>(gridStopperResistance<T>(r35Knob));
    parts.c15 = static_cast<double>(plateCapacitance<T>(c15Knob));
    // These are the loop scalars updatePowerAmpLoop last stored. It writes them only when its
    // design sets writesLoop, so these networks use whatever values were current at that point.
    parts.loopScalarA = static_cast<double>(model.loopScalarA);
    parts.loopScalarB = static_cast<double>(model.loopScalarB);
    return parts;
}

} // namespace

template <typename T>
void C1987X<T>::updatePpiNetworkA(T rate) noexcept
{
    // The R34, R35 and C15 knobs are read live, so each side is designed from the current knob
    // positions.
    const PostPhaseInverterParts parts = postPhaseInverterParts(
        *this, static_cast<double>(parameterValue(R34)), static_cast<double>(parameterValue(R35)),
        static_cast<double>(parameterValue(C15)));
    const PostPhaseInverterDesign<T> design =
        designPostPhaseInverterNetwork<T>(PostPhaseInverterSide::A, parts, static_cast<double>(rate));
    // If the design's lanes are not valid, side A keeps its previous targets and ramp.
    if (design.lanesValid) {
        ppiBanks[0].coefficients.setTargets(design.lanes);
    }
}

template <typename T>
void C1987X<T>::updatePpiNetworkB(T rate) noexcept
{
    const PostPhaseInverterParts parts = postPhaseInverterParts(
        *this, static_cast<double>(parameterValue(R34)), static_cast<double>(parameterValue(R35)),
        static_cast<double>(parameterValue(C15)));
    const PostPhaseInverterDesign<T> design =
        designPostPhaseInverterNetwork<T>(PostPhaseInverterSide::B, parts, static_cast<double>(rate));
    // Side B follows the same rule: its lanes are written only when valid, and otherwise its
    // earlier targets stand.
    if (design.lanesValid) {
        ppiBanks[1].coefficients.setTargets(design.lanes);
    }
}

// Only the float and double instantiations of these updaters exist for other translation units to
// link against.
template void C1987X<float>::updatePpiNetworkA(float) noexcept;
template void C1987X<double>::updatePpiNetworkA(double) noexcept;
template void C1987X<float>::updatePpiNetworkB(float) noexcept;
template void C1987X<double>::updatePpiNetworkB(double) noexcept;

} // namespace keltor
