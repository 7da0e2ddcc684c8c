// Gain factors of the triode stages around the passive networks, as functions of
// the plate-side resistor R and the cathode resistor Rk: R / (0.1*Rk + c), the
// constant c chosen so that the default parts (R = 100 kohm, Rk = 820 ohm) give
// the stage's nominal gain.
#pragma once

namespace keltor {

// 100000/54 - 82: the first stages' gain is 54 at the default parts.
inline constexpr double kFirstStageGainOffset = 1769.851851851852;
// 100000/63 - 82: the volume networks' output scale is 63 at the default parts.
inline constexpr double kVolumeNetworkGainOffset = 1505.3015873015872;

// A first stage's gain, 54 at the default parts.
constexpr double firstStageGain(double r, double rk) noexcept
{
    return r / (0.1 * rk + kFirstStageGainOffset);
}

// The same gain relative to its nominal 54, as the input networks carry it.
constexpr double relativeFirstStageGain(double r, double rk) noexcept
{
    return (r * (1.0 / 54.0)) / (0.1 * rk + kFirstStageGainOffset);
}

// Scale of the volume networks' output taps, R44 / (0.1*R11 + c): 63 at the defaults.
constexpr double volumeNetworkGain(double r44, double r11) noexcept
{
    return r44 / (0.1 * r11 + kVolumeNetworkGainOffset);
}

} // namespace keltor
