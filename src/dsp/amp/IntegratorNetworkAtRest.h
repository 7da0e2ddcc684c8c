// A resting integrator network run from a copy of its lanes and states, made for one
// block: as a local object its states can stay in registers over the block instead of
// being stored and loaded again every sample. Each step is the network's own arithmetic.
// While the copy is in use the network must not be stepped, and nothing may glide;
// storeStates writes the states back.
#pragma once

#include "dsp/amp/IntegratorNetwork.h"

#include <array>
#include <cstddef>
#include <type_traits>

namespace keltor {

template <typename T, std::size_t N, std::size_t Order, std::size_t Outputs = 1>
class IntegratorNetworkAtRest {
public:
    using Network = IntegratorNetwork<T, N, Order, Outputs>;

    explicit IntegratorNetworkAtRest(const Network& network) noexcept
        : lanes(network.coefficients.current), states(network.states)
    {
    }

    // The network's process, at rest.
    template <bool Moving = false>
    T process(T x) noexcept
    {
        static_assert(Outputs == 1 && !Moving, "a resting one-output network");
        const T u = Network::stepStates(lanes, states, x);
        return Network::template tapSumOf<N - Order>(lanes, states, Order, u);
    }

    // The network's processPair, at rest.
    template <bool Moving = false>
    NetworkPair<T> processPair(T x) noexcept
    {
        static_assert(Outputs == 2 && !Moving, "a resting two-output network");
        const T u = Network::stepStates(lanes, states, x);
        return {Network::template tapSumOf<Network::kTapsPerOutput>(lanes, states, Order, u),
                Network::template tapSumOf<Network::kTapsPerOutput>(lanes, states, Order + Network::kTapsPerOutput, u)};
    }

    bool firstStateRunsAway() const noexcept { return exceedsLimit(states[0], Network::kStateLimit); }

    void storeStates(Network& network) const noexcept { network.states = states; }

private:
    std::array<T, N> lanes;
    std::array<T, Order> states;
};

namespace detail {

template <bool Moving, typename Network>
struct BlockNetworkOf;

template <bool Moving, typename T, std::size_t N, std::size_t Order, std::size_t Outputs>
struct BlockNetworkOf<Moving, IntegratorNetwork<T, N, Order, Outputs>> {
    using type = std::conditional_t<Moving, IntegratorNetwork<T, N, Order, Outputs>&,
                                    IntegratorNetworkAtRest<T, N, Order, Outputs>>;
};

} // namespace detail

// What a block steps for a network: the network itself while anything moves, a resting
// copy otherwise. Made from the network either way.
template <bool Moving, typename Network>
using BlockNetwork = typename detail::BlockNetworkOf<Moving, Network>::type;

} // namespace keltor
