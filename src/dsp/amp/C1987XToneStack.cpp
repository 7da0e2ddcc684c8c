// Tone stack with the master volume behind it.
#include "dsp/amp/C1987X.h"

#include "dsp/networks/ToneStack.h"
#include "params/ParameterIds.h"

namespace keltor {

// bass, middle, treble: the pot rotations. The stack's parts and the master come
// from their knobs; VR6 from the model.
template <typename T>
void C1987X<T>::updateToneStack(T bass, T middle, T treble) noexcept
{
    auto knob = [this](int32_t id) noexcept { return static_cast<double>(parameterValue(id)); };
    const ToneStackKnobs knobs{knob(Master), knob(BypassMaster), knob(R13), knob(VR4Master), knob(VR5),
                               knob(VR7),    knob(C8),           knob(C9),  knob(C10)};
    toneStackBank.coefficients.setTargets(designToneStack<T>(toneStackParts(knobs, static_cast<double>(vr6)),
                                                             static_cast<double>(bass), static_cast<double>(middle),
                                                             static_cast<double>(treble),
                                                             static_cast<double>(mainRate())));
}

template void C1987X<float>::updateToneStack(float, float, float) noexcept;
template void C1987X<double>::updateToneStack(double, double, double) noexcept;

} // namespace keltor
