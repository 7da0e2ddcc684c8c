/*
 * Checks that IntegratorNetworkPair and IntegratorNetworkAtRest step networks exactly as a network
 * stepped on its own. Each test makes identical copies of a network, steps one copy directly and
 * the other through the wrapper, and compares every output with sameBits. The wrapper is built
 * from its copy, and the states are compared only after storeStates has written the wrapper's
 * states back into that copy. Every test runs in both float and double.
 */
#include "dsp/amp/IntegratorNetworkAtRest.h"
#include "dsp/amp/IntegratorNetworkPair.h"
#include "dsp/core/FloatBits.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>

namespace keltor {
namespace {

template <typename T>
class IntegratorNetworkPairTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
// Each typed test runs once per sample type, so bit equality is checked in both precisions.
TYPED_TEST_SUITE(IntegratorNetworkPairTest, SampleTypes);

// Two networks with different designs and histories, one copy stepped alone and one through
// the pair: every output and, written back, every state has the same bits.
TYPED_TEST(IntegratorNetworkPairTest, StepsEachNetworkBitForBit)
{
    using T = TypeParam;
    using Network = IntegratorNetwork<T, 10, 5>;
    std::array<Network, 2> alone;
    // The two designs differ in every coefficient's sign or magnitude, so the two lanes of the
    // pair do different arithmetic on every sample.
    const std::array<std::array<double, 10>, 2> designs = {{
        {-0.0123, 0.731, 0.0419, 0.266, 0.00377, 0.91, -0.37, 0.0021, 1.7, -0.052},
        {-0.41, 0.0093, 0.5123, 0.00071, 0.177, -1.3, 0.44, 0.0311, -0.0062, 2.9},
    }};
    for (std::size_t k = 0; k < 2; ++k) {
        std::array<T, 10> lanes{};
        for (std::size_t i = 0; i < 10; ++i) {
            lanes[i] = static_cast<T>(designs[k][i]);
        }
        alone[k].coefficients.setTargets(lanes);
        alone[k].reset();
        // Each network gets a nonzero history of its own: network 0 starts from states 0.01 to
        // 0.05, network 1 from the same values times -0.7, that is -0.007 to -0.035.
        for (std::size_t i = 0; i < 5; ++i) {
            alone[k].states[i] = static_cast<T>(0.01 * static_cast<double>(i + 1) * (k == 0 ? 1.0 : -0.7));
        }
    }
    // Both networks must report isAtRest before the copies are taken, so the comparison starts
    // from that condition.
    ASSERT_TRUE(alone[0].isAtRest() && alone[1].isAtRest());
    // The pair works on this copy while alone is stepped directly, so both sides start from the
    // same bits.
    std::array<Network, 2> paired = alone;
    IntegratorNetworkPair<T, 10, 5> pair(paired[0], paired[1]);
    for (int n = 0; n < 2000; ++n) {
        // The small fast cosine on top of the slow sine keeps the input from being smooth, which
        // exercises more of the states' arithmetic.
        const T x1 = static_cast<T>(0.3 * std::sin(0.013 * n) + 1e-3 * std::cos(1.7 * n));
        const T x2 = static_cast<T>(-0.2 * std::sin(0.029 * n + 0.5));
        const T y1 = alone[0].process(x1);
        const T y2 = alone[1].process(x2);
        const NetworkPair<T> y = pair.process(x1, x2);
        ASSERT_TRUE(sameBits(y1, y.first)) << "sample " << n << ": " << y1 << " vs " << y.first;
        ASSERT_TRUE(sameBits(y2, y.second)) << "sample " << n << ": " << y2 << " vs " << y.second;
        // The pair's runaway test must match the OR of the two networks' own tests on every
        // sample.
        ASSERT_EQ(alone[0].firstStateRunsAway() || alone[1].firstStateRunsAway(), pair.firstStateRunsAway());
    }
    // The states are written back before they are read, since only storeStates copies them from
    // the pair into paired.
    pair.storeStates(paired[0], paired[1]);
    for (std::size_t k = 0; k < 2; ++k) {
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_TRUE(sameBits(alone[k].states[i], paired[k].states[i])) << "network " << k << " state " << i;
        }
    }
}

// Chained as the circuit chains two state-tested networks: while the first stays within its
// limit both step; on the sample the first runs away the second is left as it was and passes
// its input on. Inputs grow until the first network runs away.
TYPED_TEST(IntegratorNetworkPairTest, ChainedStepLeavesTheSecondAloneWhenTheFirstRunsAway)
{
    using T = TypeParam;
    using Network = IntegratorNetwork<T, 10, 5>;
    std::array<Network, 2> alone;
    const std::array<T, 10> lanes = {T(-0.02), T(0.7), T(0.04), T(0.25), T(0.004),
                                     T(0.9),   T(-0.3), T(0.002), T(1.5), T(-0.05)};
    for (Network& network : alone) {
        network.coefficients.setTargets(lanes);
        network.reset();
    }
    std::array<Network, 2> paired = alone;
    IntegratorNetworkPair<T, 10, 5> pair(paired[0], paired[1]);
    bool tripped = false;
    int n = 0;
    // x1 ramps as 0.5 + 0.01n, reaching 10.5 by sample 1000, until the first network runs away.
    // The loop stops on the first tripped sample or after 100000 samples.
    for (; n < 100000 && !tripped; ++n) {
        const T x1 = static_cast<T>(0.5 + 1e-2 * n);
        const T x2 = static_cast<T>(1e-4 * std::sin(0.1 * n));
        const T y1 = alone[0].process(x1);
        const bool firstTrips = alone[0].firstStateRunsAway();
        // On the sample where the first network trips, the second is not stepped and its input is
        // passed on as its output.
        const T y2 = firstTrips ? x2 : alone[1].process(x2);
        const bool expected = firstTrips || alone[1].firstStateRunsAway();
        NetworkPair<T> y{};
        // processChained fills y and returns true when either network's first state has run away.
        tripped = pair.processChained(x1, x2, y);
        ASSERT_EQ(expected, tripped) << "sample " << n;
        ASSERT_TRUE(sameBits(y1, y.first)) << "sample " << n;
        ASSERT_TRUE(sameBits(y2, y.second)) << "sample " << n;
    }
    ASSERT_TRUE(tripped) << "the first network never ran away";
    // Confirms that the trip came from the first network, so the branch that skips the second was
    // actually taken.
    ASSERT_TRUE(alone[0].firstStateRunsAway() && !alone[1].firstStateRunsAway()) << "the second ran away first";
    pair.storeStates(paired[0], paired[1]);
    for (std::size_t k = 0; k < 2; ++k) {
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_TRUE(sameBits(alone[k].states[i], paired[k].states[i])) << "network " << k << " state " << i;
        }
    }
}

// The runaway test looks at both lanes: a first state beyond the limit in either network trips it.
TYPED_TEST(IntegratorNetworkPairTest, RunawayInEitherLaneTrips)
{
    using T = TypeParam;
    using Network = IntegratorNetwork<T, 10, 5>;
    for (std::size_t lane = 0; lane < 2; ++lane) {
        std::array<Network, 2> networks;
        // Only one lane is pushed past the limit, to twice kStateLimit, and the other network
        // keeps its default states.
        networks[lane].states[0] = T(2) * Network::kStateLimit;
        const IntegratorNetworkPair<T, 10, 5> pair(networks[0], networks[1]);
        EXPECT_TRUE(pair.firstStateRunsAway()) << "lane " << lane;
    }
    const std::array<Network, 2> quiet;
    // The extra parentheses keep the commas in the template arguments from splitting the macro's
    // argument.
    EXPECT_FALSE((IntegratorNetworkPair<T, 10, 5>(quiet[0], quiet[1]).firstStateRunsAway()));
}

// A network with a design and history of its own, one copy stepped in place and one through a
// resting copy made from it: every output, runaway test and, written back, every state has
// the same bits, for a one-output and a two-output network.
TYPED_TEST(IntegratorNetworkPairTest, TheRestingCopyStepsTheNetworkBitForBit)
{
    using T = TypeParam;
    const auto input = [](int n) { return static_cast<T>(0.3 * std::sin(0.013 * n) + 1e-3 * std::cos(1.7 * n)); };
    // The template lambda accepts a network and a design of any size, and fills the states with
    // 0.01 times (i + 1).
    const auto designed = []<typename Network, std::size_t N>(Network& network, const std::array<double, N>& design) {
        std::array<T, N> lanes{};
        for (std::size_t i = 0; i < N; ++i) {
            lanes[i] = static_cast<T>(design[i]);
        }
        network.coefficients.setTargets(lanes);
        network.reset();
        for (std::size_t i = 0; i < network.states.size(); ++i) {
            network.states[i] = static_cast<T>(0.01 * static_cast<double>(i + 1));
        }
    };
    const auto expectSameStates = [](const auto& a, const auto& b) {
        for (std::size_t i = 0; i < a.states.size(); ++i) {
            EXPECT_TRUE(sameBits(a.states[i], b.states[i])) << "state " << i;
        }
    };

    IntegratorNetwork<T, 9, 4> inPlace;
    designed(inPlace, std::array<double, 9>{-0.0123, 0.731, 0.0419, 0.266, 0.91, -0.37, 0.0021, 1.7, -0.052});
    ASSERT_TRUE(inPlace.isAtRest());
    IntegratorNetwork<T, 9, 4> copied = inPlace;
    // As with the pair, resting steps apart from copied until storeStates writes its states back.
    IntegratorNetworkAtRest<T, 9, 4> resting(copied);
    for (int n = 0; n < 2000; ++n) {
        const T y = inPlace.process(input(n));
        ASSERT_TRUE(sameBits(y, resting.process(input(n)))) << "sample " << n;
        ASSERT_EQ(inPlace.firstStateRunsAway(), resting.firstStateRunsAway());
    }
    resting.storeStates(copied);
    expectSameStates(inPlace, copied);

    // The two-output form is stepped with processPair. Only its two outputs are compared per
    // sample, and its runaway test is not checked.
    IntegratorNetwork<T, 12, 4, 2> pairInPlace;
    designed(pairInPlace,
             std::array<double, 12>{-0.41, 0.0093, 0.5123, 0.177, -1.3, 0.44, 0.0311, -0.0062, 2.9, 0.8, -0.25, 0.013});
    ASSERT_TRUE(pairInPlace.isAtRest());
    IntegratorNetwork<T, 12, 4, 2> pairCopied = pairInPlace;
    IntegratorNetworkAtRest<T, 12, 4, 2> pairResting(pairCopied);
    for (int n = 0; n < 2000; ++n) {
        const NetworkPair<T> y = pairInPlace.processPair(input(n));
        const NetworkPair<T> r = pairResting.processPair(input(n));
        ASSERT_TRUE(sameBits(y.first, r.first) && sameBits(y.second, r.second)) << "sample " << n;
    }
    pairResting.storeStates(pairCopied);
    expectSameStates(pairInPlace, pairCopied);
}

} // namespace
} // namespace keltor
