// Rounds lanes designed in double to the sample type of the build.
#pragma once

#include <array>
#include <cstddef>

namespace keltor {

template <typename T, std::size_t N>
constexpr std::array<T, N> roundedLanes(const std::array<double, N>& lanes) noexcept
{
    std::array<T, N> out{};
    for (std::size_t k = 0; k < N; ++k) {
        out[k] = static_cast<T>(lanes[k]);
    }
    return out;
}

} // namespace keltor
