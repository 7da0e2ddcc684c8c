// The glide guard of the integrator networks. A second-order network with gains g0, g1
// has the state matrix [[1 + g0 + g0 g1, g0], [g1, 1]]: determinant 1 + g0, trace
// 2 + g0 (1 + g1).
#include "dsp/amp/IntegratorNetworkStability.h"

#include "dsp/core/RampLength.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace keltor {
namespace {

struct PoleCase {
    std::array<double, 2> gains;
    double radius;
    bool within;
};

// Poles from z^2 - trace z + determinant.
constexpr std::array<PoleCase, 6> kPoleCases = {{
    {{-0.01, 397.0}, 1.0, true}, // trace -1.98, determinant 0.99: both poles inside
    {{-1.98, 0.0101}, 1.0, true}, // poles near +-0.99
    {{-0.995, 198.505}, 1.0, false}, // the midpoint of the two above
    {{-0.01, 399.0}, 1.0, false}, // poles -1.1 and -0.9
    {{-0.01, 399.0}, 1.15, true}, // ... which a wider circle takes in
    {{0.5, 0.0}, 1.2, false}, // pole 1.5
}};

TEST(IntegratorNetworkStabilityTest, PolesAreFoundInsideOrOutsideTheCircle)
{
    for (const PoleCase& c : kPoleCases) {
        EXPECT_EQ(integratorPolesLieWithin<2>(c.gains, c.radius), c.within)
            << "g0 " << c.gains[0] << ", g1 " << c.gains[1] << ", radius " << c.radius;
    }
}

template <typename T>
class IntegratorNetworkGlideTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(IntegratorNetworkGlideTest, SampleTypes);

// Order 3: gains -1.55, 1.48, 1.5 (poles within 0.951) and -0.4, 1.66, 0.144 (within 0.846).
// The glide between them moves the gain products in straight lines, and half-way its
// poles reach 1.15: the set of stable networks of order 3 is not convex.
template <typename T>
IntegratorNetwork<T, 4, 3> networkAt(std::array<T, 4> lanes)
{
    IntegratorNetwork<T, 4, 3> network;
    network.coefficients.setLength(makeRampLength(T(256)));
    network.coefficients.setTargets(lanes);
    network.reset();
    return network;
}

TYPED_TEST(IntegratorNetworkGlideTest, GlidesOnlyWhereEveryStepOfTheWayIsStable)
{
    using T = TypeParam;
    const std::array<T, 4> start{T(-1.55), T(1.48), T(1.5), T(1)};
    const std::array<T, 4> nearby{T(-1.53), T(1.48), T(1.5), T(1)};
    const std::array<T, 4> far{T(-0.4), T(1.66), T(0.144), T(1)};

    auto gliding = networkAt(start);
    glideOrJump(gliding, nearby);
    EXPECT_TRUE(gliding.coefficients.isBusy());
    EXPECT_EQ(gliding.coefficients.current, start);

    auto jumping = networkAt(start);
    glideOrJump(jumping, far);
    EXPECT_FALSE(jumping.coefficients.isBusy());
    EXPECT_EQ(jumping.coefficients.current, far);

    // The jump keeps the network bounded where the glide would run away.
    auto glide = networkAt(start);
    glide.coefficients.setTargets(far);
    jumping.states = {T(0.1), T(0), T(0)};
    glide.states = {T(0.1), T(0), T(0)};
    for (int32_t i = 0; i < 256; ++i) {
        jumping.process(T(0));
        glide.process(T(0));
    }
    EXPECT_FALSE(jumping.firstStateRunsAway());
    EXPECT_TRUE(glide.firstStateRunsAway());

    // A glide that will land before it runs is not tested: it lands on the same lanes.
    auto landing = networkAt(start);
    glideOrJump(landing, far, true);
    EXPECT_TRUE(landing.coefficients.isBusy());
    landing.coefficients.snap();
    EXPECT_EQ(landing.coefficients.current, far);

    // New targets the lanes already hold start nothing.
    auto resting = networkAt(far);
    glideOrJump(resting, far);
    EXPECT_FALSE(resting.coefficients.isBusy());
    EXPECT_EQ(resting.coefficients.current, far);
}

} // namespace
} // namespace keltor
