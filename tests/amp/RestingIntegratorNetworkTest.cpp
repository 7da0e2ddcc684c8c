#include "dsp/amp/RestingIntegratorNetwork.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace keltor {
namespace {

template <typename T>
class RestingIntegratorNetworkTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(RestingIntegratorNetworkTest, SampleTypes);

template <typename T>
bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A stable-looking design of any shape: small gains of mixed sign, taps of mixed sign and size.
template <typename T, std::size_t N, std::size_t Order, std::size_t Outputs>
IntegratorNetwork<T, N, Order, Outputs> designedNetwork(double seed)
{
    std::array<T, N> lanes{};
    for (std::size_t i = 0; i < N; ++i) {
        const double wave = std::sin(seed + 1.37 * static_cast<double>(i));
        lanes[i] = static_cast<T>(i < Order ? 0.6 * wave : 2.0 * wave * wave * wave + 0.01);
    }
    IntegratorNetwork<T, N, Order, Outputs> network;
    network.coefficients.setTargets(lanes);
    network.reset();
    for (std::size_t i = 0; i < Order; ++i) {
        network.states[i] = static_cast<T>(0.02 * std::cos(seed * 3.0 + static_cast<double>(i)));
    }
    return network;
}

// The network stepped in place and a copy stepped through the resting runner: every output
// and runaway test on every sample, and the states written back, have the same bits.
template <typename T, std::size_t N, std::size_t Order, std::size_t Outputs>
void expectSameBitsAsTheNetwork(double seed)
{
    using Network = IntegratorNetwork<T, N, Order, Outputs>;
    Network alone = designedNetwork<T, N, Order, Outputs>(seed);
    ASSERT_TRUE(alone.isAtRest());
    Network copy = alone;
    RestingIntegratorNetwork<T, N, Order, Outputs> resting(copy);
    for (int n = 0; n < 3000; ++n) {
        const T x = static_cast<T>(0.3 * std::sin(0.011 * n + seed) + 1e-3 * std::cos(1.9 * n));
        if constexpr (Outputs == 1) {
            const T expected = alone.template process<false>(x);
            const T y = resting.process(x);
            ASSERT_TRUE(sameBits(expected, y)) << "order " << Order << " sample " << n << ": " << expected << " vs " << y;
        } else {
            const NetworkPair<T> expected = alone.template processPair<false>(x);
            const NetworkPair<T> y = resting.processPair(x);
            ASSERT_TRUE(sameBits(expected.first, y.first)) << "order " << Order << " sample " << n;
            ASSERT_TRUE(sameBits(expected.second, y.second)) << "order " << Order << " sample " << n;
        }
        ASSERT_EQ(alone.firstStateRunsAway(), resting.firstStateRunsAway()) << "sample " << n;
    }
    resting.storeStates(copy);
    for (std::size_t i = 0; i < Order; ++i) {
        EXPECT_TRUE(sameBits(alone.states[i], copy.states[i])) << "order " << Order << " state " << i;
    }
}

// Every shape the circuit runs, and orders that fill one, two and three registers exactly
// and partly.
TYPED_TEST(RestingIntegratorNetworkTest, StepsEveryShapeBitForBit)
{
    using T = TypeParam;
    expectSameBitsAsTheNetwork<T, 3, 2, 1>(0.1);
    expectSameBitsAsTheNetwork<T, 4, 2, 1>(0.2);
    expectSameBitsAsTheNetwork<T, 7, 3, 1>(0.3);
    expectSameBitsAsTheNetwork<T, 6, 3, 1>(0.4);
    expectSameBitsAsTheNetwork<T, 8, 4, 1>(0.5);
    expectSameBitsAsTheNetwork<T, 9, 4, 1>(0.6);
    expectSameBitsAsTheNetwork<T, 10, 5, 1>(0.7);
    expectSameBitsAsTheNetwork<T, 12, 6, 1>(0.8);
    expectSameBitsAsTheNetwork<T, 17, 8, 1>(0.9);
    expectSameBitsAsTheNetwork<T, 19, 9, 1>(1.0);
    expectSameBitsAsTheNetwork<T, 8, 2, 2>(1.1);
    expectSameBitsAsTheNetwork<T, 20, 6, 2>(1.2);
    expectSameBitsAsTheNetwork<T, 14, 4, 2>(1.3);
    expectSameBitsAsTheNetwork<T, 12, 10, 2>(1.4);
}

// Silence on states of -0: the states keep their sign bits (adding +0 anywhere would turn a
// -0 into +0), as in the network itself.
TYPED_TEST(RestingIntegratorNetworkTest, KeepsNegativeZeroStates)
{
    using T = TypeParam;
    using Network = IntegratorNetwork<T, 20, 6, 2>;
    Network alone = designedNetwork<T, 20, 6, 2>(2.0);
    std::array<T, 20> lanes = alone.coefficients.current;
    for (std::size_t i = 0; i < 6; ++i) {
        lanes[i] = std::fabs(lanes[i]);
    }
    alone.coefficients.setTargets(lanes);
    alone.reset();
    alone.states.fill(T(-0.0));
    Network copy = alone;
    RestingIntegratorNetwork<T, 20, 6, 2> resting(copy);
    for (int n = 0; n < 8; ++n) {
        const NetworkPair<T> expected = alone.template processPair<false>(T(-0.0));
        const NetworkPair<T> y = resting.processPair(T(-0.0));
        ASSERT_TRUE(sameBits(expected.first, y.first) && sameBits(expected.second, y.second)) << "sample " << n;
    }
    resting.storeStates(copy);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(sameBits(alone.states[i], copy.states[i])) << "state " << i;
    }
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(std::signbit(alone.states[i])) << "state " << i << " lost its sign in the network itself";
    }
}

// A growing input runs the network away: the runner trips on the same sample, with the same
// outputs up to and past it (runaway values and infinities included).
TYPED_TEST(RestingIntegratorNetworkTest, RunsAwayOnTheSameSample)
{
    using T = TypeParam;
    using Network = IntegratorNetwork<T, 9, 4>;
    Network alone;
    alone.coefficients.setTargets(std::array<T, 9>{T(0.9), T(0.8), T(0.7), T(0.6), T(1), T(-0.5), T(2), T(0.3), T(-1)});
    alone.reset();
    Network copy = alone;
    RestingIntegratorNetwork<T, 9, 4> resting(copy);
    int tripped = -1;
    for (int n = 0; n < 5000; ++n) {
        const T x = static_cast<T>(1e-3 * n);
        const T expected = alone.template process<false>(x);
        const T y = resting.process(x);
        ASSERT_TRUE(sameBits(expected, y)) << "sample " << n;
        ASSERT_EQ(alone.firstStateRunsAway(), resting.firstStateRunsAway()) << "sample " << n;
        if (tripped < 0 && alone.firstStateRunsAway()) {
            tripped = n;
        }
    }
    EXPECT_GE(tripped, 0) << "the network never ran away";
}

} // namespace
} // namespace keltor
