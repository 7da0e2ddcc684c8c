// Speaker load, damping and attenuator. The same load sits inside the feedback loop,
// so the loop is designed again first.
#include "dsp/amp/C1987X.h"

#include "dsp/amp/SpeakerLoadDesign.h"

namespace keltor {

template <typename T>
void C1987X<T>::updateSpeakerLoad() noexcept
{
    updatePowerAmpLoop(mainRate());
    const SpeakerLoadDesign<T> design =
        designSpeakerLoad<T>(attenuatorStep, static_cast<double>(damping), static_cast<double>(mainRate()));
    envelopeScale = design.envelopeScale;
    if (design.lanesValid) {
        speakerLoadBank.coefficients.setTargets(design.lanes);
    }
}

template void C1987X<float>::updateSpeakerLoad() noexcept;
template void C1987X<double>::updateSpeakerLoad() noexcept;

} // namespace keltor
