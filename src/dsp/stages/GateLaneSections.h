// First- and second-order sections that filter several bands side by side, one lane per
// band, so the noise gate's crossover runs its three band chains as one vector chain.
// Per lane the arithmetic is that of FirstOrderSection and BiquadSection, with the
// feedback coefficients stored negated and added.
#pragma once

#include <array>
#include <cstddef>

namespace keltor {

template <typename T, std::size_t N>
struct LaneFirstOrderSection {
    using Lanes = std::array<T, N>;

    Lanes b0{};
    Lanes b1{};
    Lanes negA1{};
    Lanes state{};

    Lanes process(const Lanes& x) noexcept
    {
        Lanes y{};
        for (std::size_t k = 0; k < N; ++k) {
            y[k] = b0[k] * x[k] + state[k];
            state[k] = b1[k] * x[k] + negA1[k] * y[k];
        }
        return y;
    }

    void clear() noexcept { state.fill(T(0)); }
};

template <typename T, std::size_t N>
struct LaneBiquadSection {
    using Lanes = std::array<T, N>;

    Lanes b0{};
    Lanes b1{};
    Lanes b2{};
    Lanes negA1{};
    Lanes negA2{};
    Lanes state1{};
    Lanes state2{};

    Lanes process(const Lanes& x) noexcept
    {
        Lanes y{};
        for (std::size_t k = 0; k < N; ++k) {
            y[k] = b0[k] * x[k] + state1[k];
            state1[k] = b1[k] * x[k] + negA1[k] * y[k] + state2[k];
            state2[k] = b2[k] * x[k] + negA2[k] * y[k];
        }
        return y;
    }

    void clear() noexcept
    {
        state1.fill(T(0));
        state2.fill(T(0));
    }
};

} // namespace keltor
