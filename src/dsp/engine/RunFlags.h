// Bits of the processor's per-block run word, which the engine's block operations update.
#pragma once

#include <cstdint>

namespace keltor {

struct RunFlags {
    static constexpr uint64_t Channel0Silent = 1; // input channel 0 is silent
    static constexpr uint64_t Channel1Silent = 2; // input channel 1 is silent (or absent)
    static constexpr uint64_t ChainIdle = 4;      // the chain's output is silent, its tails gone
    static constexpr uint64_t InputSilent = Channel0Silent | Channel1Silent;
};

} // namespace keltor
