/*
 * Scales a block by one level lane, splitting the block at the sample where the lane's glide ends.
 */
#include "dsp/core/LevelRamp.h"

namespace keltor {

template <typename T>
void applyLevel(LevelRamp<T>& levels, std::size_t lane, T* block, int32_t count) noexcept
{
    int32_t i = 0;
    for (; i < count && levels.isLaneBusy(lane); ++i) {
        levels.advanceLane(lane);
        block[i] *= levels.current[lane];
    }
    // The lane rests from here on, so its value cannot change for the rest of the block.
    const T gain = levels.current[lane];
    for (; i < count; ++i) {
        block[i] *= gain;
    }
}

template void applyLevel<float>(LevelRamp<float>&, std::size_t, float*, int32_t) noexcept;
template void applyLevel<double>(LevelRamp<double>&, std::size_t, double*, int32_t) noexcept;

} // namespace keltor
