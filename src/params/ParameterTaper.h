// A piecewise-linear taper: breakpoints x (strictly ascending), values y and
// the slope of each segment, turning a knob position (or a pot rotation) into a
// part value. Slopes are stored with the table so that a lookup never divides.
#pragma once

#include <array>
#include <cstddef>

namespace keltor {

template <typename T, std::size_t N>
struct ParameterTaper {
    static_assert(N >= 2, "a taper needs at least one segment");

    std::array<T, N> x{};
    std::array<T, N> y{};
    std::array<T, N> slope{}; // slope[i] = (y[i+1] - y[i]) / (x[i+1] - x[i]); slope[N-1] = 0

    // Upward linear search for the first segment whose upper breakpoint is not
    // below v (a position on a breakpoint x[k], k >= 1, ends segment k-1), then
    // one multiply-add along that segment.
    // Positions outside [x[0], x[N-1]] never come from the parameters' ranges; so that
    // such a position cannot run off the table or yield an infinite or negative part
    // value, NaN and positions below x[0] give y[0] and positions above x[N-1] give y[N-1].
    constexpr T lookup(T v) const noexcept
    {
        if (!(v >= x[0])) {
            return y[0];
        }
        if (v > x[N - 1]) {
            return y[N - 1];
        }
        std::size_t i = 0;
        while (i < N - 1 && v > x[i + 1]) {
            ++i;
        }
        return (v - x[i]) * slope[i] + y[i];
    }
};

// Builds a taper from breakpoints and values given in double: each is converted
// to T and the slopes are computed in T.
template <typename T, std::size_t N>
constexpr ParameterTaper<T, N> makeTaper(const std::array<double, N>& xs, const std::array<double, N>& ys) noexcept
{
    ParameterTaper<T, N> taper{};
    for (std::size_t i = 0; i < N; ++i) {
        taper.x[i] = static_cast<T>(xs[i]);
        taper.y[i] = static_cast<T>(ys[i]);
    }
    for (std::size_t i = 0; i + 1 < N; ++i) {
        taper.slope[i] = (taper.y[i + 1] - taper.y[i]) / (taper.x[i + 1] - taper.x[i]);
    }
    taper.slope[N - 1] = T(0);
    return taper;
}

} // namespace keltor
