// The engine's side of the resampler set-up: the three set-ups of ResamplerSetup run on the
// engine's resamplers, requested domain rates, applied Cabinet Sim and SRC Phase, and add
// each resampler's delay to latencySeconds. Kernels are loaded into storage the resamplers
// reserved at construction, so this also runs on the audio thread (pending changes).
#include "dsp/engine/CDSP.h"

#include "dsp/stages/ResamplerSetup.h"

namespace keltor {

template <typename T>
bool CDSP<T>::isMinimumPhase() const noexcept
{
    return structuralSettings[StructuralSlot::SrcPhase].applied == 0.0;
}

template <typename T>
ResamplerRates CDSP<T>::requestedRates() const noexcept
{
    return {domainRates[PreDomain].requested, domainRates[MainDomain].requested, domainRates[PostDomain].requested};
}

template <typename T>
void CDSP<T>::takeRequestedRates(const ResamplerRates& rates) noexcept
{
    domainRates[MainDomain].requested = rates.main;
    domainRates[PostDomain].requested = rates.post;
}

template <typename T>
void CDSP<T>::setupUpsampler() noexcept
{
    ResamplerRates rates = requestedRates();
    keltor::setupUpsampler(upsampler, rates, oversamplingFactor, isMinimumPhase(), latencySeconds);
    takeRequestedRates(rates);
}

template <typename T>
void CDSP<T>::setupDownsampler() noexcept
{
    ResamplerRates rates = requestedRates();
    const bool cabinetOn = structuralSettings[StructuralSlot::CabinetSim].applied != 0.0;
    keltor::setupDownsampler(downsampler, upsampler, rates, cabinetOn, isMinimumPhase(), latencySeconds);
    takeRequestedRates(rates);
}

template <typename T>
void CDSP<T>::setupOutputUpsampler() noexcept
{
    const ResamplerRates rates = requestedRates();
    keltor::setupOutputUpsampler(outputUpsampler, rates, isMinimumPhase(), latencySeconds);
}

template bool CDSP<float>::isMinimumPhase() const noexcept;
template bool CDSP<double>::isMinimumPhase() const noexcept;
template ResamplerRates CDSP<float>::requestedRates() const noexcept;
template ResamplerRates CDSP<double>::requestedRates() const noexcept;
template void CDSP<float>::takeRequestedRates(const ResamplerRates&) noexcept;
template void CDSP<double>::takeRequestedRates(const ResamplerRates&) noexcept;
template void CDSP<float>::setupUpsampler() noexcept;
template void CDSP<double>::setupUpsampler() noexcept;
template void CDSP<float>::setupDownsampler() noexcept;
template void CDSP<double>::setupDownsampler() noexcept;
template void CDSP<float>::setupOutputUpsampler() noexcept;
template void CDSP<double>::setupOutputUpsampler() noexcept;

} // namespace keltor
