// The three rate domains of the engine, and the requested/applied rate pair of each.
#pragma once

#include <array>
#include <cstdint>

namespace keltor {

enum RateDomain : int32_t {
    PreDomain = 0,  // host rate
    MainDomain = 1, // oversampled rate
    PostDomain = 2, // post-stage and cabinet rate
    AllDomains = 3, // accepted by the effect operations that take a domain
};

inline constexpr int32_t kRateDomainCount = 3;

struct DomainRate {
    int32_t requested = -1; // the rate the domain runs at (Hz)
    int32_t applied = -1;   // the rate its dependent set-up was last made for
};

// Pointers to the requested rates of domains 0, 1 and 2, read at the time of each call.
using RatePointers = std::array<const int32_t*, kRateDomainCount>;

} // namespace keltor
