// The engine's Input and Output gains: a two-lane ramp bank, lane 0 Input, lane 1 Output,
// gliding over 2 ms of the host rate.
#pragma once

#include "dsp/core/RampBank.h"

#include <cstddef>
#include <cstdint>

namespace keltor {

template <typename T>
using LevelRamp = RampBank<T, 2>;

inline constexpr std::size_t kInputLevelLane = 0;
inline constexpr std::size_t kOutputLevelLane = 1;

// Multiplies the block by one lane's gain: per sample (advance, then read) while the lane
// glides, by its constant value once it rests.
template <typename T>
void applyLevel(LevelRamp<T>& levels, std::size_t lane, T* block, int32_t count) noexcept;

} // namespace keltor
