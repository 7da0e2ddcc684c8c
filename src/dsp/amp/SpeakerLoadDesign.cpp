/*
 * Builds the speaker-load lanes for one attenuator step, damping and rate: the envelope scale is
 * set first in every case, then the order-4 load transfer is discretised. On success its four
 * gains and five taps are copied into the lanes in bank order.
 */
#include "dsp/amp/SpeakerLoadDesign.h"

#include "dsp/amp/PowerStageBilinear.h"
#include "dsp/amp/SpeakerLoadImpedance.h"

namespace keltor {

template <typename T>
SpeakerLoadDesign<T> designSpeakerLoad(int32_t attenuatorStep, double damping, double fs) noexcept
{
    SpeakerLoadDesign<T> design{};
    design.envelopeScale = static_cast<T>(envelopeScaleOf(attenuatorStep, damping));
    const SpeakerLoadTransfer load = speakerLoadTransfer(attenuatorStep, damping);
    const auto network = dampedBilinearNetwork<4, 1>(load.denominator, {load.numerator}, kSpeakerLoadPrewarpHz, fs,
                                                     kLoopBilinearDamping);
    // An invalid network returns with the envelope scale set, lanes all zero and lanesValid still
    // false.
    if (!network.valid) {
        return design;
    }
    for (std::size_t k = 0; k < 4; ++k) {
        design.lanes[k] = static_cast<T>(network.gains[k]);
    }
    for (std::size_t k = 0; k < 5; ++k) {
        design.lanes[4 + k] = static_cast<T>(network.taps[0][k]);
    }
    design.lanesValid = true;
    return design;
}

// The template is defined only here, so these instantiations are what callers in other files link
// against.
template SpeakerLoadDesign<float> designSpeakerLoad<float>(int32_t, double, double) noexcept;
template SpeakerLoadDesign<double> designSpeakerLoad<double>(int32_t, double, double) noexcept;

} // namespace keltor
