// One linear ramp with a busy flag: the rules of a one-lane RampBank. Used for gains:
// the change fade, the gate strength, the room level and the amplifier's gain ramps.
#pragma once

#include "dsp/core/RampLength.h"

#include <cstdint>

namespace keltor {

template <typename T>
struct OneLaneRamp {
    T current = T(0);
    T target = T(0);
    T step = T(0);
    T inverseLength = T(0);
    int32_t length = 0;
    int32_t counter = 0;
    bool busy = false;

    void setTarget(T value) noexcept;
    // Rounds the sample count half away from zero; a glide in flight lands on its target.
    void setLength(T samples) noexcept;
    void setLength(RampLength<T> rampLength) noexcept;
    void snap() noexcept;
    // Stops the ramp where it stands (held while a structural change waits).
    void halt() noexcept;
    // Puts the ramp on its target, also when it was halted.
    void land() noexcept;

    // One sample. Returns true on the advance that ends a glide.
    bool advance() noexcept
    {
        if (!busy) {
            return false;
        }
        current += step;
        ++counter;
        if (counter == length) {
            current = target;
            step = T(0);
            counter = 0;
            busy = false;
            return true;
        }
        return false;
    }
};

} // namespace keltor
