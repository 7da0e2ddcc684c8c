/*
 * Builds the interface's engine-visible state from the engine's pointers and resets one rate
 * domain after a rate change.
 */
#include "dsp/core/CFX.h"

#include <cstddef>

namespace keltor {

template <typename T>
CFX<T>::CFX(const ParameterPointerVector& parameterPointers, const RatePointers& ratePointers) noexcept
    : rates(ratePointers), parameters(parameterPointers)
{
}

template <typename T>
CFX<T>::~CFX() = default;

template <typename T>
void CFX<T>::resetDomain(int32_t domain) noexcept
{
    // Other indices return with nothing changed.
    if (domain < PreDomain || domain > PostDomain) {
        return;
    }
    snapAll(domain);
    SilenceHold& record = holds[static_cast<std::size_t>(domain)];
    // An idle domain keeps its memories; a busy one is cleared and its counter restarted.
    if (!record.idle) {
        record.idle = true;
        record.counter = 0;
        clearState(domain);
    }
}

template class CFX<float>;
template class CFX<double>;

} // namespace keltor
