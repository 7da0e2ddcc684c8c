// Working modes of the noise gate (Gate Type 3 "Attenuate", 1 "Ph Keep", 2 "Xover").
#pragma once

#include <cstdint>

namespace keltor {

enum class GateMode : int32_t {
    Broadband = 0,
    PhaseKeep = 1,
    Crossover = 2,
};

} // namespace keltor
