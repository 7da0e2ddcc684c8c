// An integrator network at rest, run for one block from a local copy of its lanes and
// states. Nothing glides at rest, so the lanes are laid out once per block for SSE: the
// states s0, s1, ... fill the lanes of a few registers, and the state update
// s_i += g_i * s_(i-1) (each from the previous sample's s_(i-1)) becomes one multiply and
// one add per register against the states shifted up by one lane. The products of the
// taps with the states are lane-wise too. The sums (the feedback sum and each output's
// tap sum) keep their order of additions, lane after lane, and every value is the same
// IEEE operation on the same operands as in IntegratorNetwork, so every output and state
// has the same bits. The runner copies the lanes and states in when made and writes the
// states back with storeStates; while it is in use the network must not be stepped, and
// nothing may glide.
#pragma once

#include "dsp/amp/IntegratorNetwork.h"
#include "dsp/amp/SseLanes.h"

#include <array>
#include <cstddef>

namespace keltor {

template <typename T, std::size_t N, std::size_t Order, std::size_t Outputs = 1>
class RestingIntegratorNetwork {
public:
    using Network = IntegratorNetwork<T, N, Order, Outputs>;
    static constexpr std::size_t kTapsPerOutput = Network::kTapsPerOutput;

    explicit RestingIntegratorNetwork(const Network& network) noexcept
    {
        const auto& c = network.coefficients.current;
        firstGain = c[0];
        for (std::size_t i = 0; i < kPadded; ++i) {
            // Lane 0 adds -0 * 0 = -0 to s0, which leaves every s0 as it is (a +0 would
            // turn a -0 into +0); the padding lanes stay 0.
            lane(gains, i) = i == 0 ? T(-0.0) : (i < Order ? c[i] : T(0));
            lane(states, i) = i < Order ? network.states[i] : T(0);
        }
        if constexpr (Outputs == 2) {
            for (std::size_t j = 0; j < kTapsPerOutput; ++j) {
                for (std::size_t k = 0; k < Outputs; ++k) {
                    pairedTaps[j][k] = c[Order + k * kTapsPerOutput + j];
                }
            }
        }
        for (std::size_t k = 0; k < Outputs; ++k) {
            const std::size_t first = Order + k * kTapsPerOutput;
            tapOnInput[k] = c[first];
            for (std::size_t i = 0; i < kPadded; ++i) {
                lane(taps[k], i) = i + 1 < kTapsPerOutput ? c[first + 1 + i] : T(0);
            }
        }
    }

    // One sample through a one-output network. Moving must be false: the runner is for
    // networks at rest (the parameter matches IntegratorNetwork::process).
    template <bool Moving = false>
    T process(T x) noexcept
    {
        static_assert(!Moving && Outputs == 1, "process runs a one-output network at rest");
        const T u = advanceStates(x);
        return tapSum(0, u);
    }

    // One sample through a two-output network at rest.
    template <bool Moving = false>
    NetworkPair<T> processPair(T x) noexcept
    {
        static_assert(!Moving && Outputs == 2, "processPair runs a two-output network at rest");
        const T u = advanceStates(x);
        return tapSums(u);
    }

    bool firstStateRunsAway() const noexcept { return exceedsLimit(states[0][0], Network::kStateLimit); }

    void storeStates(Network& network) const noexcept
    {
        for (std::size_t i = 0; i < Order; ++i) {
            network.states[i] = lane(states, i);
        }
    }

private:
    using Sse = SseLanes<T>;
    using Lanes = typename Sse::Type;
    static constexpr std::size_t kWidth = Sse::kWidth;
    static constexpr std::size_t kRegisters = (Order + kWidth - 1) / kWidth;
    static constexpr std::size_t kPadded = kRegisters * kWidth;
    using Registers = std::array<Lanes, kRegisters>;

    static T& lane(Registers& r, std::size_t i) noexcept { return r[i / kWidth][i % kWidth]; }
    static T lane(const Registers& r, std::size_t i) noexcept { return r[i / kWidth][i % kWidth]; }

    // Lane I of the registers, I known at compile time.
    template <std::size_t I>
    static T laneAt(const Registers& r) noexcept
    {
        return Sse::template lane<I % kWidth>(r[I / kWidth]);
    }

    // sum + lane First + lane First+1 + ... + lane Last-1, in that order.
    template <std::size_t First, std::size_t Last>
    static T sumLanes(T sum, const Registers& r) noexcept
    {
        if constexpr (First < Last) {
            return sumLanes<First + 1, Last>(sum + laneAt<First>(r), r);
        } else {
            return sum;
        }
    }

    // s_i += g_i * s_(i-1) for i = 1 .. n-1 from the previous states; then the feedback
    // sum u = x + (s0 + s1 + ... + s(n-1)) with s0 not yet updated, and s0 += g0 * u.
    T advanceStates(T x) noexcept
    {
        Registers shifted;
        shifted[0] = Sse::shiftedUp(states[0]);
        for (std::size_t k = 1; k < kRegisters; ++k) {
            shifted[k] = Sse::shiftedUp(states[k - 1], states[k]);
        }
        for (std::size_t k = 0; k < kRegisters; ++k) {
            states[k] = states[k] + gains[k] * shifted[k];
        }
        const T feedback = sumLanes<1, Order>(states[0][0], states);
        const T u = x + feedback;
        states[0] = Sse::withFirst(states[0], states[0][0] + firstGain * u);
        return u;
    }

    // Output k: its tap on u, then on s0, plus the taps on s1, s2, ... summed from 0.
    T tapSum(std::size_t k, T u) const noexcept
    {
        constexpr std::size_t kUsed = (kTapsPerOutput + kWidth - 2) / kWidth;
        Registers products;
        for (std::size_t r = 0; r < kUsed; ++r) {
            products[r] = taps[k][r] * states[r];
        }
        const T settled = sumLanes<1, kTapsPerOutput - 1>(T(0), products);
        T y = tapOnInput[k] * u;
        if constexpr (kTapsPerOutput > 1) {
            y = y + products[0][0];
        }
        return y + settled;
    }

    // Both outputs at once, output k in lane k: each term is the broadcast of one value
    // times the two outputs' taps on it, summed in the order tapSum sums them.
    NetworkPair<T> tapSums(T u) const noexcept
    {
        Lanes y = pairedTaps[0] * Sse::broadcast(u);
        if constexpr (kTapsPerOutput > 1) {
            y = y + pairedTaps[1] * Sse::template broadcast<0>(states[0]);
        }
        Lanes settled{};
        addTapTerms<2>(settled);
        y = y + settled;
        return {y[0], Sse::template lane<1>(y)};
    }

    // settled += taps j .. on s_(j-1), in order.
    template <std::size_t J>
    void addTapTerms(Lanes& settled) const noexcept
    {
        if constexpr (J < kTapsPerOutput) {
            constexpr std::size_t kState = J - 1;
            settled = settled + pairedTaps[J] * Sse::template broadcast<kState % kWidth>(states[kState / kWidth]);
            addTapTerms<J + 1>(settled);
        }
    }

    Registers gains;
    Registers states;
    std::array<Registers, Outputs> taps;
    std::array<T, Outputs> tapOnInput;
    // Two-output networks: tap j of output k in lane k of pairedTaps[j], the other lanes 0.
    std::array<Lanes, Outputs == 2 ? kTapsPerOutput : 0> pairedTaps{};
    T firstGain;
};

} // namespace keltor
