// Built-in constant tables are stored once in double; the float engine reads a copy
// rounded at compile time. precisionData<T> hands each engine the table of its sample type.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>

namespace keltor {

template <std::size_t N>
constexpr std::array<float, N> roundedToFloat(const std::array<double, N>& source)
{
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = static_cast<float>(source[i]);
    }
    return out;
}

template <typename T, std::size_t N>
const T* precisionData(const std::array<double, N>& doubles, const std::array<float, N>& floats) noexcept
{
    static_assert(std::is_same_v<T, double> || std::is_same_v<T, float>);
    if constexpr (std::is_same_v<T, double>) {
        return doubles.data();
    } else {
        return floats.data();
    }
}

} // namespace keltor
