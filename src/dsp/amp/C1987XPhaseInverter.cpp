// Phase-inverter bias feedback, grid slope and grid limit; both halves take the same values.
#include "dsp/amp/C1987X.h"

#include "dsp/amp/PhaseInverterDesign.h"

namespace keltor {

namespace {

// Copies only the three bias and grid fields. Every other field of the half, including its running
// state, is left untouched.
template <typename T>
void applySettings(PhaseInverterHalf<T>& half, const PhaseInverterSettings<T>& settings) noexcept
{
    half.biasFeedback = settings.biasFeedback;
    half.gridSlope = settings.gridSlope;
    half.gridLimit = settings.gridLimit;
}

} // namespace

template <typename T>
void C1987X<T>::updatePhaseInverterA() noexcept
{
    // Half A is designed from the presence type and R17, R20, R21, VR8 and R18, all passed in
    // double.
    applySettings(phaseInverterHalves[0],
                  designPhaseInverterHalf<T>(presenceType, static_cast<double>(r17), static_cast<double>(r20),
                                             static_cast<double>(r21), static_cast<double>(vr8),
                                             static_cast<double>(r18)));
}

template <typename T>
void C1987X<T>::updatePhaseInverterB() noexcept
{
    // The same design call with the same inputs, so half B ends up with values identical to half
    // A. The two halves differ only in how runCircuit feeds them.
    applySettings(phaseInverterHalves[1],
                  designPhaseInverterHalf<T>(presenceType, static_cast<double>(r17), static_cast<double>(r20),
                                             static_cast<double>(r21), static_cast<double>(vr8),
                                             static_cast<double>(r18)));
}

template void C1987X<float>::updatePhaseInverterA() noexcept;
template void C1987X<double>::updatePhaseInverterA() noexcept;
template void C1987X<float>::updatePhaseInverterB() noexcept;
template void C1987X<double>::updatePhaseInverterB() noexcept;

} // namespace keltor
