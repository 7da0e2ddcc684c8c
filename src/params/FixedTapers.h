// Fixed part tapers: potentiometer values, the presence pot and capacitor,
// and the audio taper of the Master and PPI Volume pots.
#pragma once

#include "params/E12Series.h"
#include "params/ParameterTaper.h"

#include <array>
#include <cstddef>

namespace keltor {

namespace detail {

inline constexpr std::array<double, 11> KnobSteps = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

constexpr std::array<double, 21> halfKnobSteps() noexcept
{
    std::array<double, 21> steps{};
    for (std::size_t k = 0; k < steps.size(); ++k) {
        steps[k] = static_cast<double>(k) / 2.0;
    }
    return steps;
}

} // namespace detail

// Full resistance (ohm) of VR3, VR4, VR4 Master, VR5, VR6 and VR7 by knob position.
template <typename T>
inline constexpr ParameterTaper<T, 11> PotResistanceTable =
    makeTaper<T>(detail::KnobSteps, std::array<double, 11>{2500, 5000, 10000, 15000, 25000, 50000, 100000, 150000,
                                                           250000, 500000, 1000000});

// Full resistance (ohm) of VR8 by knob position; row 0 for the 1959/1987
// presence circuit, row 1 for 2203/2204.
template <typename T>
inline constexpr std::array<ParameterTaper<T, 11>, 2> PresencePotTables = {
    makeTaper<T>(detail::KnobSteps,
                 std::array<double, 11>{250, 500, 1000, 1500, 2500, 5000, 10000, 15000, 25000, 50000, 100000}),
    makeTaper<T>(detail::KnobSteps, std::array<double, 11>{1500, 2500, 5000, 10000, 15000, 25000, 50000, 100000,
                                                           150000, 250000, 500000}),
};

// Capacitance (farad) of C12: positions 0, 0.5 ... 10 against the E12 values 22 nF .. 1 uF.
template <typename T>
inline constexpr ParameterTaper<T, 21> PresenceCapacitorTable =
    makeTaper<T>(detail::halfKnobSteps(), makeE12Values<21>(4, -9));

// Rotation (0..1) of an audio-taper pot by knob position (Master, PPI Volume).
template <typename T>
inline constexpr ParameterTaper<T, 9> AudioTaperTable =
    makeTaper<T>(std::array<double, 9>{0, 1, 2, 3, 5, 6, 7, 9, 10},
                 std::array<double, 9>{0, 0.001, 0.017, 0.037, 0.086, 0.13, 0.26, 0.95, 1});

} // namespace keltor
