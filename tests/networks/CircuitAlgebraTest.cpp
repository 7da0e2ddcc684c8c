#include "NetworkResponse.h"
#include "dsp/networks/LadderNetwork.h"
#include "dsp/networks/TransferFunction.h"
#include "dsp/networks/TwoTerminal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace keltor::test {
namespace {

template <std::size_t D>
Complex evaluate(const Polynomial<D>& p, Complex s)
{
    Complex sum = 0.0;
    for (std::size_t k = D + 1; k-- > 0;) {
        sum = sum * s + p.c[k];
    }
    return sum;
}

template <typename Network>
Complex impedance(const Network& n, Complex s)
{
    return evaluate(n.open, s) / evaluate(n.joined, s);
}

// Impedances of series and parallel connections follow from the forest sums.
TEST(CircuitAlgebra, ImpedancesOfConnections)
{
    const Complex s = jOmega(1234.0);
    const double r1 = 4700;
    const double r2 = 33000;
    const double c1 = 22e-9;
    const double c2 = 1e-9;
    const Complex zc1 = 1.0 / (s * c1);
    const Complex zc2 = 1.0 / (s * c2);
    const auto par = [](Complex a, Complex b) { return a * b / (a + b); };
    const struct {
        Complex actual;
        Complex expected;
    } cases[] = {
        {impedance(series(resistor(r1), capacitor(c1)), s), r1 + zc1},
        {impedance(parallel(resistor(r1), capacitor(c1)), s), par(r1, zc1)},
        {impedance(series(parallel(resistor(r1), capacitor(c1)), resistor(r2), capacitor(c2)), s),
         par(r1, zc1) + r2 + zc2},
        {impedance(parallel(series(resistor(r1), capacitor(c1)), series(resistor(r2), capacitor(c2)), resistor(r2)), s),
         par(par(r1 + zc1, r2 + zc2), r2)},
    };
    for (const auto& c : cases) {
        EXPECT_LT(std::abs(c.actual - c.expected), 1e-12 * std::abs(c.expected));
    }
}

// A 0-ohm resistor is a short and a 0-farad capacitor an open circuit, with no
// division anywhere.
TEST(CircuitAlgebra, ZeroValuedParts)
{
    const Complex s = jOmega(500.0);
    const auto shorted = parallel(resistor(0.0), capacitor(10e-9));
    EXPECT_EQ(impedance(shorted, s), Complex(0.0));
    const auto open = series(resistor(1000.0), parallel(resistor(2200.0), capacitor(0.0)));
    EXPECT_LT(std::abs(impedance(open, s) - 3200.0), 1e-9);
}

// A two-section ladder's transfer function against the nodal solution.
TEST(CircuitAlgebra, LadderTransfer)
{
    const double r1 = 10000;
    const double c1 = 47e-9;
    const double r2 = 68000;
    const double c2 = 2.2e-9;
    const auto circuit = ladderTransfer(resistor(r1), capacitor(c1), resistor(r2), capacitor(c2));
    const auto h = normalisedTransfer<2>(circuit.numerator, circuit.denominator);
    for (const double f : {10.0, 300.0, 5000.0}) {
        const Complex s = jOmega(f);
        // Node equations: (v1 - 1)/r1 + v1*s*c1 + (v1 - v2)/r2 = 0, (v2 - v1)/r2 + v2*s*c2 = 0.
        const Complex a = 1.0 / r1 + s * c1 + 1.0 / r2;
        const Complex b = 1.0 / r2 + s * c2;
        const Complex v1 = (1.0 / r1) / (a - 1.0 / (r2 * r2 * b));
        const Complex v2 = v1 / (r2 * b);
        EXPECT_LT(std::abs(analogueResponse(h, s) - v2), 1e-12) << f;
    }
    EXPECT_EQ(h.a[0], 1.0);
    EXPECT_DOUBLE_EQ(h.a[1], r1 * c1 + r1 * c2 + r2 * c2);
}

// The response helper against the network run sample by sample: the DTFT of the
// impulse response of a stable network at a few frequencies.
TEST(CircuitAlgebra, IntegratorResponseMatchesTheRecurrence)
{
    const std::vector<double> gains{-0.9, 0.05, 0.01};
    const std::vector<double> taps{0.3, -0.7, 0.2, 0.1};
    const auto impulse = integratorImpulseResponse(gains, taps, 20000);
    for (const double omega : {0.01, 0.3, 1.5, 3.1}) {
        Complex sum = 0.0;
        for (std::size_t n = 0; n < impulse.size(); ++n) {
            sum += impulse[n] * std::polar(1.0, -omega * static_cast<double>(n));
        }
        EXPECT_LT(std::abs(integratorResponse(gains, taps, std::polar(1.0, omega)) - sum), 1e-9) << omega;
    }
}

} // namespace
} // namespace keltor::test
