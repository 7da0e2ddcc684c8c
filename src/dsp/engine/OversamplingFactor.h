// The oversampling factor chosen by the host rate and the Up Sampling setting
// (0 "Off", 1 "88.2/96kHz", 2 "176.4/192kHz", 3 "352.8/384kHz"): the main stage runs
// at the chosen band whatever the host rate, never below the host rate.
#pragma once

#include <array>
#include <cstdint>

namespace keltor {

// Rows: host rate bands r <= 65536, <= 131072, <= 262144, above. Columns: Up Sampling 0..3.
inline constexpr std::array<std::array<int32_t, 4>, 4> OversamplingFactorTable = {{
    {1, 2, 4, 8},
    {1, 1, 2, 4},
    {1, 1, 1, 2},
    {1, 1, 1, 1},
}};

// Upper bounds of the host-rate bands of the table.
inline constexpr std::array<int32_t, 3> OversamplingRateBands = {65536, 131072, 262144};

constexpr int32_t oversamplingBand(int32_t hostRate) noexcept
{
    int32_t band = 0;
    while (band < 3 && hostRate > OversamplingRateBands[static_cast<std::size_t>(band)]) {
        ++band;
    }
    return band;
}

// upSampling is the applied plain value; values outside 0..3 (none applied yet) count as "Off".
constexpr int32_t oversamplingFactor(int32_t hostRate, double upSampling) noexcept
{
    const bool valid = upSampling >= 0.0 && upSampling <= 3.0;
    const auto column = static_cast<std::size_t>(valid ? static_cast<int32_t>(upSampling) : 0);
    return OversamplingFactorTable[static_cast<std::size_t>(oversamplingBand(hostRate))][column];
}

} // namespace keltor
