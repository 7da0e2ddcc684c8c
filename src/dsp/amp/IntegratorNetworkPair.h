// Two one-output integrator networks of the same shape, at rest, stepped side by side in
// the two lanes of one SSE register (double: both lanes; float: the low two of four, the
// upper two carrying a copy of the inputs that nothing reads).
// Each lane runs the operations of IntegratorNetwork::process in the same order, so
// each output has the bits the network alone would give. The pair copies the lanes and
// states in when made and writes the states back with storeStates; while it is in use
// the networks must not be stepped, and nothing may glide.
#pragma once

#include "dsp/amp/IntegratorNetwork.h"
#include "dsp/core/SseLanes.h"

#include <array>
#include <cstddef>

namespace keltor {

template <typename T, std::size_t N, std::size_t Order>
class IntegratorNetworkPair {
public:
    using Network = IntegratorNetwork<T, N, Order>;
    static constexpr std::size_t kTaps = N - Order;

    IntegratorNetworkPair(const Network& first, const Network& second) noexcept
    {
        for (std::size_t i = 0; i < N; ++i) {
            lanes[i] = SseLanes<T>::pair(first.coefficients.current[i], second.coefficients.current[i]);
        }
        for (std::size_t i = 0; i < Order; ++i) {
            states[i] = SseLanes<T>::pair(first.states[i], second.states[i]);
        }
    }

    // One sample through both networks.
    NetworkPair<T> process(T x1, T x2) noexcept
    {
        const Lanes u = advanceStates(states, x1, x2);
        return tapSums(u);
    }

    // Both networks as the circuit runs two state-tested networks one after the other:
    // when the first network's first state runs away the second is not stepped (its
    // states stay as they were and its output is its input). True when either trips.
    // The first network's test comes before the taps, so the previous states need to be
    // kept only until then.
    bool processChained(T x1, T x2, NetworkPair<T>& y) noexcept
    {
        std::array<Lanes, Order> next = states;
        const Lanes u = advanceStates(next, x1, x2);
        const bool firstTrips = exceedsLimit(next[0][0], Network::kStateLimit);
        if (firstTrips) {
            for (std::size_t i = 0; i < Order; ++i) {
                next[i][1] = states[i][1];
            }
        }
        states = next;
        y = tapSums(u);
        if (firstTrips) {
            y.second = x2;
            return true;
        }
        return exceedsLimit(states[0][1], Network::kStateLimit);
    }

    // The runaway test of each network's first state.
    bool firstStateRunsAway() const noexcept
    {
        return exceedsLimit(states[0][0], Network::kStateLimit) || exceedsLimit(states[0][1], Network::kStateLimit);
    }

    void storeStates(Network& first, Network& second) const noexcept
    {
        for (std::size_t i = 0; i < Order; ++i) {
            first.states[i] = states[i][0];
            second.states[i] = states[i][1];
        }
    }

private:
    using Lanes = typename SseLanes<T>::Type;

    // The state update of both networks on s; returns the feedback sums u.
    Lanes advanceStates(std::array<Lanes, Order>& s, T x1, T x2) const noexcept
    {
        for (std::size_t i = Order - 1; i >= 1; --i) {
            s[i] = s[i] + lanes[i] * s[i - 1];
        }
        Lanes feedback = s[0];
        for (std::size_t i = 1; i < Order; ++i) {
            feedback = feedback + s[i];
        }
        const Lanes u = SseLanes<T>::pair(x1, x2) + feedback;
        s[0] = s[0] + lanes[0] * u;
        return u;
    }

    // Both outputs from the updated states.
    NetworkPair<T> tapSums(Lanes u) const noexcept
    {
        Lanes settled{};
        for (std::size_t j = 2; j < kTaps; ++j) {
            settled = settled + lanes[Order + j] * states[j - 1];
        }
        Lanes y = lanes[Order] * u;
        if constexpr (kTaps > 1) {
            y = y + lanes[Order + 1] * states[0];
        }
        y = y + settled;
        return {y[0], y[1]};
    }

    std::array<Lanes, N> lanes;
    std::array<Lanes, Order> states;
};

} // namespace keltor
