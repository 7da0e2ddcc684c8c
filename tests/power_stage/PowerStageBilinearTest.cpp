#include "NetworkResponse.h"

#include "dsp/amp/PowerStageBilinear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace keltor {
namespace {

using test::Complex;

// An order-3 low-pass-ish denominator and two numerators (one with full degree, one
// with a zero at DC), with coefficients spread as in the circuits (time constants of
// milliseconds to microseconds).
const Polynomial<3> kDenominator{{1.0, 2.3e-3, 1.1e-6, 9.0e-11}};
const std::array<Polynomial<3>, 2> kNumerators = {
    Polynomial<3>{{0.7, -1.0e-3, 4.0e-7, 2.5e-11}},
    Polynomial<3>{{0.0, 3.0e-3, 2.0e-7, 0.0}},
};

struct BilinearCase {
    double prewarpHz;
    double fs;
    double damping;
};

class PowerStageBilinearTest : public ::testing::TestWithParam<BilinearCase> {};

// The lanes' own response, solved from the network's step at the z that the transform
// assigns to s, is the analogue transfer function, for every output.
TEST_P(PowerStageBilinearTest, LanesRealiseTheAnalogueTransferFunction)
{
    const BilinearCase c = GetParam();
    const auto design = dampedBilinearNetwork<3, 2>(kDenominator, kNumerators, c.prewarpHz, c.fs, c.damping);
    ASSERT_TRUE(design.valid);
    std::vector<double> lanes(design.gains.begin(), design.gains.end());
    for (const auto& taps : design.taps) {
        lanes.insert(lanes.end(), taps.begin(), taps.end());
    }
    for (const double f : {5.0, 80.0, 700.0, 4000.0, 0.2 * c.fs}) {
        const Complex s(0.0, 2.0 * std::numbers::pi * f);
        const Complex a = evaluatePolynomial(kDenominator, s);
        for (std::size_t o = 0; o < 2; ++o) {
            const Complex expected = evaluatePolynomial(kNumerators[o], s) / a;
            const Complex got =
                test::impliedAnalogueResponse(lanes, 3, 3 + 4 * o, 4, c.prewarpHz, c.fs, c.damping, f);
            EXPECT_LT(std::abs(got - expected), 1e-9 * std::abs(expected)) << "output " << o << " at " << f;
        }
    }
    // A numerator that vanishes at DC leaves the tap over the last state at 0.
    EXPECT_EQ(design.taps[1][3], 0.0);
}

INSTANTIATE_TEST_SUITE_P(RatesAndDampings, PowerStageBilinearTest,
                         ::testing::Values(BilinearCase{1000.0, 352800.0, 0.001}, BilinearCase{1000.0, 44100.0, 0.001},
                                           BilinearCase{8000.0, 192000.0, 0.0}, BilinearCase{8000.0, 12000.0, 0.0},
                                           BilinearCase{1000.0, 768000.0, 0.0}));

TEST(PowerStageBilinearRateTest, PrewarpIsBoundBelowNyquist)
{
    EXPECT_NEAR(bilinearScale(1000.0, 352800.0), 2.0 * std::numbers::pi * 1000.0 /
                                                     std::tan(std::numbers::pi * 1000.0 / 352800.0), 1e-6);
    const double w = 0.96 * std::numbers::pi * 10000.0;
    EXPECT_NEAR(bilinearScale(8000.0, 10000.0), w / std::tan(w / 20000.0), 1e-9);
}

TEST(PowerStageBilinearRateTest, NoRateGivesNoDesign)
{
    for (const double fs : {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(bilinearScale(1000.0, fs), 0.0) << fs;
        EXPECT_FALSE((dampedBilinearNetwork<3, 2>(kDenominator, kNumerators, 1000.0, fs, 0.001).valid)) << fs;
    }
}

} // namespace
} // namespace keltor
