// Input capacitance of a channel's first stage against the LOUDNESS1 rotation
// (the volume pot loads the grid differently along its travel): four forms, in farads.
#pragma once

#include "params/ParameterTaper.h"

#include <array>

namespace keltor {

// Ch.1 High/Low, Ch.High and the Ch.1 half of Parallel.
inline constexpr auto InputCapacitanceCh1 = makeTaper<double>(
    std::array<double, 7>{0, 0.027, 0.058, 0.09, 0.28, 0.57, 1},
    std::array<double, 7>{55e-12, 135e-12, 155e-12, 175e-12, 200e-12, 220e-12, 220e-12});

// Ch.2 High/Low, Cascade and the Ch.2 half of Parallel.
inline constexpr auto InputCapacitanceCh2 = makeTaper<double>(
    std::array<double, 5>{0, 0.0065, 0.03, 0.046, 1},
    std::array<double, 5>{230e-12, 185e-12, 150e-12, 140e-12, 140e-12});

// Jump: the two grids of the jumpered input.
inline constexpr auto InputCapacitanceJumpA = makeTaper<double>(
    std::array<double, 5>{0, 0.027, 0.09, 0.28, 1},
    std::array<double, 5>{65e-12, 110e-12, 150e-12, 175e-12, 175e-12});

inline constexpr auto InputCapacitanceJumpB = makeTaper<double>(
    std::array<double, 3>{0, 0.09, 1},
    std::array<double, 3>{195e-12, 125e-12, 125e-12});

} // namespace keltor
