// The effect interface through which the engine drives its amplifier model: thirteen
// virtual operations (per-domain set-up, parameter updates, the three block stages around
// the resamplers, clearing and snapping) and a block of state that the engine reads and
// writes directly (rate pointers, parameter pointers, flags, the two host-rate output
// sections and the four silence records). Every default leaves buffers unchanged.
// All operations are called from whichever thread drives the engine; none may allocate,
// lock or throw, since the engine calls them inside its block path and its change fade.
#pragma once

#include "dsp/core/FirstOrderSection.h"
#include "dsp/core/ParameterPointerVector.h"
#include "dsp/core/RateDomain.h"
#include "dsp/core/SilenceHold.h"

#include <array>
#include <cstdint>

namespace keltor {

template <typename T>
class CFX {
public:
    CFX(const ParameterPointerVector& parameterPointers, const RatePointers& ratePointers) noexcept;
    virtual ~CFX();

    CFX(const CFX&) = delete;
    CFX& operator=(const CFX&) = delete;

    // Brings the circuit to its resting operating point (a circuit rebuild, inside the fade).
    virtual void settle() noexcept {}
    // Finishes the glides that a change of parameter `index` set going.
    virtual void snapParameter(int32_t index, int32_t domain) noexcept {}
    // The domain in which parameter `index` acts.
    virtual int32_t parameterDomain(int32_t index) const noexcept { return MainDomain; }
    // Recomputes what depends on parameter `index` (domain 3 for a value change).
    virtual void setParameter(int32_t index, int32_t domain) noexcept {}
    // Rate-dependent set-up of one domain, its rate read through `rates`.
    virtual void setSampleRate(int32_t domain) noexcept {}
    // The fixed filters of one domain.
    virtual void setDomainFilters(int32_t domain) noexcept {}
    // One block in place at the host, oversampled and post rates.
    virtual void processPre(T* buffer, int32_t count) noexcept {}
    virtual void processMain(T* buffer, int32_t count) noexcept {}
    virtual void processPost(T* buffer, int32_t count) noexcept {}
    // Zeroes the signal memories of one domain.
    virtual void clearState(int32_t domain) noexcept {}
    // Finishes every glide of one domain.
    virtual void snapAll(int32_t domain) noexcept {}

    // After a rate change of domain 0, 1 or 2: every glide of the domain finished and, when
    // its stage was not idle, its memories cleared and its record set idle.
    void resetDomain(int32_t domain) noexcept;

    // Engine-visible state.
    RatePointers rates;
    ParameterPointerVector parameters;
    std::array<FirstOrderSection<T>, 2> outputSections{}; // [0] host-rate low-pass, [1] DC blocker
    uint64_t flags = 0;                                   // FxFlags
    std::array<SilenceHold, 4> holds{};                   // pre, main, post, output sections
    // Set while the engine makes changes after which every glide they start is finished
    // before the next sample runs (a settle or a domain reset follows): the model may skip
    // the work that only shapes a glide.
    bool glidesLandBeforeNextSample = false;
};

} // namespace keltor
