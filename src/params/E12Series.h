// Values of the E12 preferred-number series (1.0, 1.2, 1.5 ... 8.2 in every decade).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace keltor {

// The twelve mantissas, scaled by ten so that they are whole numbers.
inline constexpr std::array<int32_t, 12> E12Mantissas = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};

// `count` consecutive E12 values starting at mantissas[firstIndex] * 10^exponent.
// A value m * 10^e is m times an exact power of ten for e >= 0, and m divided by an
// exact power of ten for e < 0 (one correctly rounded division): either way the double
// nearest to the decimal number, the same as the literal (e.g. 47 / 1e11 == 4.7e-10).
template <std::size_t Count>
constexpr std::array<double, Count> makeE12Values(int32_t firstIndex, int32_t exponent) noexcept
{
    std::array<double, Count> values{};
    for (std::size_t k = 0; k < Count; ++k) {
        const auto position = static_cast<int32_t>(k) + firstIndex;
        const int32_t power = exponent + position / 12;
        double scale = 1.0;
        for (int32_t p = 0; p < (power < 0 ? -power : power); ++p) {
            scale *= 10.0; // exact up to 1e22
        }
        const auto mantissa = static_cast<double>(E12Mantissas[static_cast<std::size_t>(position % 12)]);
        values[k] = power < 0 ? mantissa / scale : mantissa * scale;
    }
    return values;
}

} // namespace keltor
