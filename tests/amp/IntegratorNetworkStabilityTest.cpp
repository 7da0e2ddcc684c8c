// The glide guard of the integrator networks. A second-order network with gains g0, g1
// has the state matrix [[1 + g0 + g0 g1, g0], [g1, 1]]: determinant 1 + g0, trace
// 2 + g0 (1 + g1). Two stable gain pairs far apart can have an unstable midpoint.
#include "dsp/amp/IntegratorNetworkStability.h"

#include "dsp/engine/RampLength.h"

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

template <typename T>
IntegratorNetwork<T, 3, 2> networkAt(std::array<T, 3> lanes)
{
    IntegratorNetwork<T, 3, 2> network;
    network.coefficients.setLength(makeRampLength(T(96)));
    network.coefficients.setTargets(lanes);
    network.reset();
    return network;
}

TYPED_TEST(IntegratorNetworkGlideTest, GlidesOnlyWhereEveryStepOfTheWayIsStable)
{
    using T = TypeParam;
    const std::array<T, 3> start{T(-0.01), T(397), T(1)};
    const std::array<T, 3> nearby{T(-0.0101), T(393), T(1)};
    const std::array<T, 3> far{T(-1.98), T(0.0101), T(1)};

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
    jumping.states = {T(0.1), T(0)};
    glide.states = {T(0.1), T(0)};
    for (int32_t i = 0; i < 96; ++i) {
        jumping.process(T(0));
        glide.process(T(0));
    }
    EXPECT_FALSE(jumping.firstStateRunsAway());
    EXPECT_TRUE(glide.firstStateRunsAway());
}

} // namespace
} // namespace keltor
