#include "dsp/amp/IntegratorNetwork.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace keltor {
namespace {

template <typename T>
class IntegratorNetworkTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(IntegratorNetworkTest, SampleTypes);

// Polynomials, highest power first.
using Polynomial = std::vector<double>;

// The running products g0, g0 g1, ..., g0 ... g(n-1).
std::vector<double> gainProducts(const std::vector<double>& gains)
{
    std::vector<double> products(gains.size());
    double product = 1.0;
    for (std::size_t k = 0; k < gains.size(); ++k) {
        product *= gains[k];
        products[k] = product;
    }
    return products;
}

// The transfer function the network realises, in q = z - 1 (the contract its
// designers map onto): with Pk = g0 g1 ... gk,
//   denominator q^n - P0 q^(n-1) - sum_k Pk (q^(n-k) + q^(n-1-k)),
//   numerator   tu q^n + sum_k tk Pk (q^(n-1-k) + q^(n-k)), taps tk on state k.
void realisedTransferFunction(const std::vector<double>& gains, const std::vector<double>& taps, Polynomial& numerator,
                              Polynomial& denominator)
{
    const std::size_t n = gains.size();
    const std::vector<double> products = gainProducts(gains);
    denominator.assign(n + 1, 0.0);
    denominator[0] = 1.0;
    denominator[1] -= products[0];
    for (std::size_t k = 1; k < n; ++k) {
        denominator[k] -= products[k];
        denominator[k + 1] -= products[k];
    }
    numerator.assign(n + 1, 0.0);
    numerator[0] = taps[0];
    for (std::size_t k = 0; k + 1 < taps.size(); ++k) {
        numerator[k] += taps[k + 1] * products[k];
        numerator[k + 1] += taps[k + 1] * products[k];
    }
}

// p(q) with q = z - 1, as a polynomial in z (Horner).
Polynomial substituteShift(const Polynomial& p)
{
    Polynomial result{0.0};
    for (const double coefficient : p) {
        Polynomial shifted(result.size() + 1, 0.0);
        for (std::size_t i = 0; i < result.size(); ++i) {
            shifted[i] += result[i];
            shifted[i + 1] -= result[i];
        }
        shifted.back() += coefficient;
        result = shifted;
    }
    result.erase(result.begin()); // the leading zero of the start value
    return result;
}

// A direct-form filter B(z)/A(z) (both degree n, highest first) on a sequence.
std::vector<double> directForm(const Polynomial& b, const Polynomial& a, const std::vector<double>& x)
{
    std::vector<double> y(x.size(), 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        double acc = 0.0;
        for (std::size_t k = 0; k < b.size() && k <= i; ++k) {
            acc += b[k] * x[i - k];
        }
        for (std::size_t k = 1; k < a.size() && k <= i; ++k) {
            acc -= a[k] * y[i - k];
        }
        y[i] = acc / a[0];
    }
    return y;
}

std::vector<double> testSignal(std::size_t length)
{
    std::vector<double> x(length, 0.0);
    x[0] = 1.0;
    for (std::size_t i = 1; i < length; ++i) {
        x[i] = 0.3 * std::sin(0.37 * static_cast<double>(i)) + (i % 17 == 0 ? 0.5 : 0.0);
    }
    return x;
}

template <typename T>
double tolerance()
{
    return sizeof(T) == sizeof(float) ? 2e-5 : 1e-10; // the direct form loses a few digits at order 6
}

template <typename Network>
void loadLanes(Network& network, const std::vector<double>& lanes)
{
    using T = typename decltype(network.coefficients.current)::value_type;
    std::array<T, sizeof(network.coefficients.current) / sizeof(T)> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<T>(lanes[i]);
    }
    network.coefficients.setTargets(values);
    network.coefficients.snap();
}

template <typename T, std::size_t N, std::size_t Order>
void expectOneOutputRealises(const std::vector<double>& lanes)
{
    IntegratorNetwork<T, N, Order> network;
    loadLanes(network, lanes);
    const std::vector<double> gains(lanes.begin(), lanes.begin() + Order);
    const std::vector<double> taps(lanes.begin() + Order, lanes.end());
    Polynomial numerator;
    Polynomial denominator;
    realisedTransferFunction(gains, taps, numerator, denominator);
    const std::vector<double> x = testSignal(400);
    const std::vector<double> expected = directForm(substituteShift(numerator), substituteShift(denominator), x);
    for (std::size_t i = 0; i < x.size(); ++i) {
        ASSERT_NEAR(static_cast<double>(network.process(static_cast<T>(x[i]))), expected[i], tolerance<T>())
            << "N = " << N << ", sample " << i;
    }
}

TYPED_TEST(IntegratorNetworkTest, OneOutputNetworksRealiseTheirTransferFunction)
{
    using T = TypeParam;
    // Order 2 with both taps (Cascade layout), order 4 without a tap on the last
    // state (tone-stack layout), order 4 with every state tapped (speaker-load
    // layout), order 6 without the last tap (Ch.2 volume layout).
    // Stable gain sets (impulse responses decay).
    expectOneOutputRealises<T, 4, 2>({-0.18, 0.35, 0.8, -0.4});
    expectOneOutputRealises<T, 8, 4>({-0.47, 0.38, 0.22, 0.07, 0.9, -0.5, 0.3, 0.25});
    expectOneOutputRealises<T, 9, 4>({-0.47, 0.38, 0.22, 0.07, 0.9, -0.5, 0.3, 0.25, -0.6});
    expectOneOutputRealises<T, 12, 6>({-0.68, 0.39, 0.14, 0.14, 0.02, 0.04, 1.0, 0.4, -0.3, 0.2, 0.1, -0.05});
}

TYPED_TEST(IntegratorNetworkTest, TwoOutputNetworksShareStatesAndSplitTheirTaps)
{
    using T = TypeParam;
    const std::vector<double> gains = {-0.18, 0.35};
    const std::vector<double> tapsA = {0.7, 0.2, -0.1};
    const std::vector<double> tapsB = {-0.4, 0.6, 0.3};
    IntegratorNetwork<T, 8, 2, 2> network;
    std::vector<double> lanes = gains;
    lanes.insert(lanes.end(), tapsA.begin(), tapsA.end());
    lanes.insert(lanes.end(), tapsB.begin(), tapsB.end());
    loadLanes(network, lanes);

    Polynomial numeratorA;
    Polynomial numeratorB;
    Polynomial denominator;
    realisedTransferFunction(gains, tapsA, numeratorA, denominator);
    realisedTransferFunction(gains, tapsB, numeratorB, denominator);
    const std::vector<double> x = testSignal(300);
    const Polynomial a = substituteShift(denominator);
    const std::vector<double> expectedA = directForm(substituteShift(numeratorA), a, x);
    const std::vector<double> expectedB = directForm(substituteShift(numeratorB), a, x);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const NetworkPair<T> y = network.processPair(static_cast<T>(x[i]));
        ASSERT_NEAR(static_cast<double>(y.first), expectedA[i], tolerance<T>()) << "sample " << i;
        ASSERT_NEAR(static_cast<double>(y.second), expectedB[i], tolerance<T>()) << "sample " << i;
    }
}

TYPED_TEST(IntegratorNetworkTest, ZeroCoefficientsGiveSilenceAndKeepTheStates)
{
    using T = TypeParam;
    IntegratorNetwork<T, 8, 4> network;
    network.states = {T(1), T(2), T(3), T(4)};
    EXPECT_EQ(network.process(T(0.5)), T(0));
    EXPECT_EQ(network.states, (std::array<T, 4>{T(1), T(2), T(3), T(4)}));
}

TYPED_TEST(IntegratorNetworkTest, StatesFeedBackWithUnitWeightWhetherTappedOrNot)
{
    using T = TypeParam;
    IntegratorNetwork<T, 8, 4> network;
    loadLanes(network, {0, 0, 0, 0, 1, 0, 0, 0});
    network.states = {T(1), T(2), T(3), T(4)};
    EXPECT_EQ(network.process(T(0.5)), T(10.5));
    EXPECT_EQ(network.process(T(-1)), T(9));
    EXPECT_EQ(network.states, (std::array<T, 4>{T(1), T(2), T(3), T(4)}));
}

TYPED_TEST(IntegratorNetworkTest, TheUntappedLastStateActsOnlyThroughTheNextFeedbackSum)
{
    using T = TypeParam;
    // Only g3 moves s3 (from s2); only the tap on u reads it.
    IntegratorNetwork<T, 8, 4> network;
    loadLanes(network, {0, 0, 0, 1, 1, 0, 0, 0});
    network.states = {T(0), T(0), T(1), T(0)};
    EXPECT_EQ(network.process(T(0)), T(2)); // u = s2 + s3 after s3 += s2
    EXPECT_EQ(network.states[3], T(1));
}

TYPED_TEST(IntegratorNetworkTest, PassThroughLanesPassTheInput)
{
    using T = TypeParam;
    IntegratorNetwork<T, 10, 5> one;
    one.coefficients.setTargets(decltype(one)::passThroughLanes());
    one.coefficients.snap();
    IntegratorNetwork<T, 8, 2, 2> two;
    two.coefficients.setTargets(decltype(two)::passThroughLanes());
    two.coefficients.snap();
    for (const T x : {T(0.25), T(-3), T(0)}) {
        EXPECT_EQ(one.process(x), x);
        const NetworkPair<T> y = two.processPair(x);
        EXPECT_EQ(y.first, x);
        EXPECT_EQ(y.second, x);
    }
}

TYPED_TEST(IntegratorNetworkTest, CoefficientsGlideOneStepPerSampleBeforeTheStep)
{
    using T = TypeParam;
    IntegratorNetwork<T, 4, 2> network;
    network.coefficients.setLength(makeRampLength(T(4)));
    network.coefficients.setTargets(std::array<T, 4>{T(0), T(0), T(1), T(0)});
    // The tap on u rises 0.25 per sample, read after this sample's advance.
    EXPECT_EQ(network.process(T(1)), T(0.25));
    EXPECT_EQ(network.process(T(1)), T(0.5));
    EXPECT_EQ(network.process(T(1)), T(0.75));
    EXPECT_EQ(network.process(T(1)), T(1));
    EXPECT_FALSE(network.coefficients.isBusy());
}

// The same network written over its signal history: p_i, the sum u accumulated i+1 times,
// runs through plain accumulators, and the running products of the gains weight the
// feedback sum and the taps (s_i = g0...g_i p_i). Under moving gains this is the network
// whose history carries over from one gain set to the next.
class HistoryNetwork {
public:
    explicit HistoryNetwork(std::size_t order) : p(order, 0.0) {}

    double process(double x, const std::vector<double>& gains, const std::vector<double>& taps)
    {
        const std::size_t n = p.size();
        const std::vector<double> products = gainProducts(gains);
        std::vector<double> next = p;
        for (std::size_t i = 1; i < n; ++i) {
            next[i] = p[i] + p[i - 1];
        }
        double u = x + products[0] * p[0];
        for (std::size_t i = 1; i < n; ++i) {
            u += products[i] * next[i];
        }
        next[0] = p[0] + u;
        p = next;
        double y = taps[0] * u;
        for (std::size_t j = 1; j < taps.size(); ++j) {
            y += taps[j] * products[j - 1] * p[j - 1];
        }
        return y;
    }

private:
    std::vector<double> p;
};

TYPED_TEST(IntegratorNetworkTest, MovingGainsCarryTheSignalHistoryOver)
{
    using T = TypeParam;
    using Network = IntegratorNetwork<T, 12, 6>;
    const std::array<T, 12> first = {T(-0.68), T(0.39), T(0.14), T(0.14), T(0.02), T(0.04),
                                     T(1.0),   T(0.4),  T(-0.3), T(0.2),  T(0.1),  T(-0.05)};
    const std::array<T, 12> second = {T(-0.52), T(0.47), T(0.09), T(0.21), T(0.03), T(0.05),
                                      T(0.6),   T(0.7),  T(-0.1), T(0.4),  T(-0.2), T(0.08)};
    Network network;
    network.coefficients.setLength(makeRampLength(T(24)));
    network.coefficients.setTargets(first);
    network.coefficients.snap();
    HistoryNetwork reference(6);
    const std::vector<double> x = testSignal(400);
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (i == 100) {
            network.coefficients.setTargets(second); // a glide
        } else if (i == 200) {
            network.coefficients.setTargets(first); // taken at once
            network.coefficients.snap();
        } else if (i == 300) {
            network.coefficients.setTargets(second); // a glide cut short by another
        } else if (i == 310) {
            network.coefficients.setTargets(first);
        }
        const double y = static_cast<double>(network.process(static_cast<T>(x[i])));
        const auto& lanes = network.coefficients.current; // the lanes this sample used
        const std::vector<double> gains(lanes.begin(), lanes.begin() + 6);
        const std::vector<double> taps(lanes.begin() + 6, lanes.end());
        ASSERT_NEAR(y, reference.process(x[i], gains, taps), 10 * tolerance<T>()) << "sample " << i;
    }
}

// A gain that is 0 on either side of a change, or changes sign, leaves no history to carry
// over: the states stay as they are and nothing that is not a number appears.
TYPED_TEST(IntegratorNetworkTest, GainsLeavingOrReachingZeroKeepTheStates)
{
    using T = TypeParam;
    struct Case {
        std::array<T, 2> from;
        std::array<T, 2> to;
    };
    const std::array<Case, 3> cases = {{
        {{T(0), T(0)}, {T(-0.2), T(0.3)}},
        {{T(-0.2), T(0.3)}, {T(0), T(0.3)}},
        {{T(-0.2), T(0.3)}, {T(0.1), T(0.3)}},
    }};
    for (const Case& change : cases) {
        IntegratorNetwork<T, 4, 2> network;
        network.coefficients.setTargets({change.from[0], change.from[1], T(0), T(0)});
        network.reset();
        network.states = {T(0.5), T(-0.25)};
        network.coefficients.setTargets({change.to[0], change.to[1], T(1), T(0)});
        network.coefficients.snap();
        // One step with the new gains on the states as they stood.
        const T s1 = T(-0.25) + change.to[1] * T(0.5);
        const T u = T(0.1) + T(0.5) + s1;
        EXPECT_EQ(network.process(T(0.1)), u);
        EXPECT_EQ(network.states[0], T(0.5) + change.to[0] * u);
        EXPECT_EQ(network.states[1], s1);
    }
}

TYPED_TEST(IntegratorNetworkTest, RunawayTestTripsPastTheLimitInEitherDirectionAndOnNonNumbers)
{
    using T = TypeParam;
    const T limit = T(1000);
    EXPECT_FALSE(exceedsLimit(limit, limit));
    EXPECT_FALSE(exceedsLimit(-limit, limit));
    EXPECT_TRUE(exceedsLimit(std::nextafter(limit, T(2000)), limit));
    EXPECT_TRUE(exceedsLimit(std::nextafter(-limit, T(-2000)), limit));
    EXPECT_TRUE(exceedsLimit(std::numeric_limits<T>::quiet_NaN(), limit));
    EXPECT_TRUE(exceedsLimit(-std::numeric_limits<T>::infinity(), limit));

    IntegratorNetwork<T, 8, 4> network;
    network.states[0] = limit;
    EXPECT_FALSE(network.firstStateRunsAway());
    network.states[0] = std::nextafter(limit, T(2000));
    EXPECT_TRUE(network.firstStateRunsAway());
}

} // namespace
} // namespace keltor
