// The room's built-in configuration: eight comb delays, four allpass delays, the decay
// time, the allpass gain and the damping corner of the comb loops.
#pragma once

#include <array>

namespace keltor {

template <typename T>
struct RoomConfig {
    std::array<T, 8> combDelaySeconds;
    std::array<T, 4> allpassDelaySeconds;
    T rt60Seconds;
    T allpassCoefficient;
    T dampingHz;
    std::array<bool, 2> options; // two flags of the configuration; nothing reads them
};

template <typename T>
inline constexpr RoomConfig<T> BuiltInRoomConfig = {
    {T(0.03985), T(0.034669), T(0.031732), T(0.030149), T(0.037935), T(0.036096), T(0.033271), T(0.028772)},
    {T(0.005), T(0.00173), T(0.00535), T(0.00185)},
    T(1.0),
    T(0.7),
    T(2800.0),
    {true, true},
};

} // namespace keltor
