// The tapers of the amplifier's front-panel controls: knob positions 0..10 to the
// rotations of the volume, tone and presence pots, and to the damping value of the
// speaker load. Their shapes are what make the controls feel like the real panel.
#pragma once

#include "params/ParameterTaper.h"

#include <array>
#include <cstddef>

namespace keltor {

// A taper whose slopes are the exact quotients rounded once to T (computed in double),
// so that the float tables carry the nearest single-precision slopes.
template <typename T, std::size_t N>
constexpr ParameterTaper<T, N> makeExactSlopeTaper(const std::array<double, N>& xs,
                                                   const std::array<double, N>& ys) noexcept
{
    ParameterTaper<T, N> taper{};
    for (std::size_t i = 0; i < N; ++i) {
        taper.x[i] = static_cast<T>(xs[i]);
        taper.y[i] = static_cast<T>(ys[i]);
        taper.slope[i] = i + 1 < N ? static_cast<T>((ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i])) : T(0);
    }
    return taper;
}

// LOUDNESS1 rotation.
template <typename T>
inline constexpr ParameterTaper<T, 9> Loudness1Taper = makeExactSlopeTaper<T, 9>(
    {0, 1, 2, 4, 6, 7, 8, 9, 10}, {0, 0.0065, 0.027, 0.058, 0.09, 0.28, 0.57, 0.99, 0.998});

// LOUDNESS2 rotation.
template <typename T>
inline constexpr ParameterTaper<T, 9> Loudness2Taper = makeExactSlopeTaper<T, 9>(
    {0, 1, 2, 4, 6, 7, 8, 9, 10}, {0, 0.0065, 0.03, 0.062, 0.105, 0.28, 0.57, 0.99, 1});

// BASS rotation.
template <typename T>
inline constexpr ParameterTaper<T, 8> BassTaper =
    makeExactSlopeTaper<T, 8>({0, 1, 2, 6, 7, 8, 9, 10}, {0, 0.008, 0.028, 0.11, 0.31, 0.67, 0.99, 1});

// TREBLE rotation.
template <typename T>
inline constexpr ParameterTaper<T, 7> TrebleTaper =
    makeExactSlopeTaper<T, 7>({0, 1, 2, 5, 6, 9, 10}, {0, 0.0065, 0.13, 0.5, 0.61, 0.99, 1});

// MIDDLE rotation.
template <typename T>
inline constexpr ParameterTaper<T, 4> MiddleTaper = makeExactSlopeTaper<T, 4>({0, 1, 4, 10}, {0, 0.043, 0.4, 0.97});

// PRESENCE rotation.
template <typename T>
inline constexpr ParameterTaper<T, 4> PresenceTaper = makeExactSlopeTaper<T, 4>({0, 8, 9, 10}, {0, 0.8, 0.92, 0.97});

// Damping value of the speaker load: 4 (valve amp) at 0, 1 at 5, 0.01 (solid state) at 9, 0 (PA) at 10.
template <typename T>
inline constexpr ParameterTaper<T, 6> DumpingFactorTaper =
    makeExactSlopeTaper<T, 6>({0, 2, 5, 8, 9, 10}, {4, 2.5, 1, 0.2, 0.01, 0});

// The rotation handed to the volume-network designers, from the LOUDNESS1 knob.
template <typename T>
inline constexpr ParameterTaper<T, 6> VolumeNetworkTaper =
    makeExactSlopeTaper<T, 6>({0, 1, 4, 8, 9, 10}, {0, 0.015, 0.11, 0.57, 0.99, 0.998});

} // namespace keltor
