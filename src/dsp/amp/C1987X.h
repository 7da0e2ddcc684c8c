// The valve amplifier model, the engine's one effect.
//
// Placeholder until the circuit lands: the three stages pass the signal unchanged, and the
// model does the domain bookkeeping that the engine relies on: the pre and post stages are
// active, the main stage holds for 0.1 s of the main rate before it goes idle, and at host
// rates of 80001 Hz and above the host-rate output runs through the 40 kHz low-pass.
#pragma once

#include "dsp/engine/CFX.h"

namespace keltor {

template <typename T>
class C1987X : public CFX<T> {
public:
    C1987X(const ParameterPointerVector& parameterPointers, const RatePointers& ratePointers) noexcept;

    void setSampleRate(int32_t domain) noexcept override;
    void setDomainFilters(int32_t domain) noexcept override;
};

} // namespace keltor
