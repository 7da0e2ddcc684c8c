// A linear network of order n run as a chain of n accumulating states. Its
// integrator gains g0..g(n-1) and output taps are the current values of its
// coefficient lanes, so designed coefficients glide in. Per sample:
//   s_i += g_i * s_(i-1) for i = n-1 .. 1 (each from the previous sample's s_(i-1)),
//   u = x + s0 + ... + s(n-1) (s0 not yet updated), s0 += g0 * u,
//   each output = sum of its taps over (u, s0, s1, ...) with the updated states.
// Lanes 0..n-1 hold the gains, the rest the taps (split evenly between two outputs).
// New lanes glide in through the network's weights, the products of its lanes
// (NetworkGlide).
//
// The states are the network's internal signal u, accumulated i+1 times, scaled by the
// running products of the gains: s_i = (g0 * ... * g_i) * p_i. When the gains move (a glide
// or a new design taken at once) the states are rescaled by the ratio of those products,
// so the signal history p carries over unchanged. Left as they were, the states would stand
// for a different history under the new gains: with a pole near z = -1, as the networks
// have at the lowest main rates, change after change pumps that mode until it runs away.
#pragma once

#include "dsp/amp/NetworkGlide.h"
#include "dsp/core/FloatBits.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace keltor {

// The runaway test of the circuit's networks: a value trips it when its
// magnitude exceeds the limit or when it is not a finite number. Tested on the
// value's bits, off the adders the networks' sums keep busy.
template <typename T>
bool exceedsLimit(T value, T limit) noexcept
{
    return magnitudeExceeds(value, limit);
}

template <typename T>
struct NetworkPair {
    T first;
    T second;
};

template <typename T, std::size_t N, std::size_t Order, std::size_t Outputs = 1>
struct IntegratorNetwork {
    static_assert(Order >= 1 && N > Order, "a network needs gains and taps");
    static_assert(Outputs == 1 || Outputs == 2, "one or two outputs");
    static_assert((N - Order) % Outputs == 0, "outputs share the taps evenly");
    static constexpr std::size_t kTapsPerOutput = (N - Order) / Outputs;
    static_assert(kTapsPerOutput <= Order + 1, "more taps than values to tap");

    NetworkGlide<T, N, Order, Outputs> coefficients;
    std::array<T, Order> states{};
    // The gains the states were last stepped with, and the coefficients' landing count then.
    std::array<T, Order> stateGains{};
    uint32_t stateLandings = 0;

    static constexpr T kStateLimit = T(1000);
    static constexpr T kOutputLimit = T(10);

    // One sample through a one-output network (N - Order taps). Moving false skips the
    // glide work, for a network that isAtRest (the result is the same).
    template <bool Moving = true>
    T process(T x) noexcept
    {
        static_assert(Outputs == 1, "process runs a one-output network");
        const T u = advanceStates<Moving>(x);
        return tapSum<N - Order>(Order, u);
    }

    // One sample through a two-output network: the first half of the taps forms
    // the first output, the second half the second.
    template <bool Moving = true>
    NetworkPair<T> processPair(T x) noexcept
    {
        static_assert(Outputs == 2, "processPair runs a two-output network");
        const T u = advanceStates<Moving>(x);
        return {tapSum<kTapsPerOutput>(Order, u), tapSum<kTapsPerOutput>(Order + kTapsPerOutput, u)};
    }

    // No glide in flight and the states stand for the current gains: stepping the
    // coefficients would change nothing until new targets arrive.
    bool isAtRest() const noexcept { return !coefficients.isBusy() && coefficients.landings == stateLandings; }

    // Advances the coefficients and updates the states; returns the feedback sum u.
    // The states' share of u is summed before the input joins it, and the taps sum
    // the parts that do not depend on this sample's input first: the input then
    // passes only a few dependent operations on its way through the network.
    template <bool Moving = true>
    T advanceStates(T x) noexcept
    {
        if constexpr (Moving) {
            const bool gliding = coefficients.isBusy();
            coefficients.advance();
            if (gliding || coefficients.landings != stateLandings) {
                carryStatesOver();
            }
        }
        return stepStates(coefficients.current, states, x);
    }

    // The state update for lanes c on states s; returns the feedback sum u.
    static T stepStates(const std::array<T, N>& c, std::array<T, Order>& s, T x) noexcept
    {
        for (std::size_t i = Order - 1; i >= 1; --i) {
            s[i] = s[i] + c[i] * s[i - 1];
        }
        T feedback = s[0];
        for (std::size_t i = 1; i < Order; ++i) {
            feedback = feedback + s[i];
        }
        const T u = x + feedback;
        s[0] = s[0] + c[0] * u;
        return u;
    }

    // Rescales the states from the gains they were stepped with to the current gains. A gain
    // that changes sign, or was or becomes 0, leaves no history to carry over: from that state
    // on the states stay as they are. Out of line: it runs only while the gains move, and
    // inlined into every network's step it would slow the step down at rest.
    [[gnu::noinline]] void carryStatesOver() noexcept
    {
        const auto& c = coefficients.current;
        T scale = T(1);
        for (std::size_t i = 0; i < Order; ++i) {
            const T ratio = c[i] / stateGains[i];
            if (!(ratio > T(0) && ratio < std::numeric_limits<T>::infinity())) {
                break;
            }
            scale *= ratio;
            states[i] *= scale;
        }
        rememberGains();
    }

    // The gains the states now stand for.
    void rememberGains() noexcept
    {
        for (std::size_t i = 0; i < Order; ++i) {
            stateGains[i] = coefficients.current[i];
        }
        stateLandings = coefficients.landings;
    }

    // Taps lanes first .. first+Taps-1 over (u, s0, s1, ...).
    template <std::size_t Taps>
    T tapSum(std::size_t first, T u) const noexcept
    {
        return tapSumOf<Taps>(coefficients.current, states, first, u);
    }

    // The same for lanes c and states s.
    template <std::size_t Taps>
    static T tapSumOf(const std::array<T, N>& c, const std::array<T, Order>& s, std::size_t first, T u) noexcept
    {
        T settled = T(0);
        for (std::size_t j = 2; j < Taps; ++j) {
            settled = settled + c[first + j] * s[j - 1];
        }
        T y = c[first] * u;
        if constexpr (Taps > 1) {
            y = y + c[first + 1] * s[0];
        }
        return y + settled;
    }

    // The overload test of the state-tested networks: the first state runs away.
    bool firstStateRunsAway() const noexcept { return exceedsLimit(states[0], kStateLimit); }

    void clear() noexcept { states.fill(T(0)); }

    // Zero states and finished glides, as after a rebuild.
    void reset() noexcept
    {
        clear();
        coefficients.snap();
        rememberGains();
    }

    // Gains 0 and a single tap of 1 on u on every output: the network passes its
    // input unchanged while its states are zero.
    static std::array<T, N> passThroughLanes() noexcept
    {
        std::array<T, N> lanes{};
        for (std::size_t k = 0; k < Outputs; ++k) {
            lanes[Order + k * kTapsPerOutput] = T(1);
        }
        return lanes;
    }
};

} // namespace keltor
