// Block sizes up to which a convolver runs its direct form instead of the FFT: below
// these a transform pair of fixed size costs more than P multiply-adds per useful sample.
// One row per kernel size, measured separately for each sample type.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

namespace keltor {

struct DirectFirThresholds {
    // Rows: 0 64 taps (and any size without a row), 1 128, 2 256, 3 512 taps,
    // 4 cabinet kernels of any size but 8192, 5 cabinet kernels of 8192 taps.
    static constexpr std::array<uint64_t, 6> doubleRows{34, 39, 37, 43, 49, 58};
    static constexpr std::array<uint64_t, 6> floatRows{34, 68, 80, 76, 88, 121};

    template <typename T>
    static constexpr uint64_t row(std::size_t index) noexcept
    {
        return std::is_same_v<T, float> ? floatRows[index] : doubleRows[index];
    }
};

// Limit for a resampler kernel of P taps (0 without a kernel).
template <typename T>
constexpr uint64_t resamplerLimit(uint64_t taps) noexcept
{
    if (taps == 0) {
        return 0;
    }
    switch (taps) {
    case 128: return DirectFirThresholds::row<T>(1);
    case 256: return DirectFirThresholds::row<T>(2);
    case 512: return DirectFirThresholds::row<T>(3);
    default: return DirectFirThresholds::row<T>(0);
    }
}

// Limit for a cabinet kernel of P taps (0 without a kernel).
template <typename T>
constexpr uint64_t cabinetLimit(uint64_t taps) noexcept
{
    if (taps == 0) {
        return 0;
    }
    return DirectFirThresholds::row<T>(taps == 8192 ? 5 : 4);
}

} // namespace keltor
