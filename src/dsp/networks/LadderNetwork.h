// Voltage transfer of a ladder driven by an ideal source, in full-determinant form.
//
//   in --series1-- n1 --series2-- n2        output: the voltage at the last node
//                  |              |
//               shunt1         shunt2
//                  |              |
//                 gnd            gnd
//
// Numerator: the spanning forests that keep the source and the output in one tree
// and ground in the other; on a ladder these are exactly the products of the
// series elements' joined sums and the shunt elements' open sums. Denominator: the
// spanning trees of the circuit with the source shorted (its determinant).
#pragma once

#include "dsp/networks/TwoTerminal.h"

#include <cstddef>

namespace keltor {

template <std::size_t NumeratorDegree, std::size_t DenominatorDegree>
struct CircuitPolynomials {
    Polynomial<NumeratorDegree> numerator;
    Polynomial<DenominatorDegree> denominator;
};

template <std::size_t N, std::size_t D>
constexpr CircuitPolynomials<N, D> makeCircuitPolynomials(const Polynomial<N>& numerator,
                                                          const Polynomial<D>& denominator) noexcept
{
    return {numerator, denominator};
}

template <typename Series1, typename Shunt1>
constexpr auto ladderTransfer(const Series1& series1, const Shunt1& shunt1) noexcept
{
    return makeCircuitPolynomials(series1.joined * shunt1.open, parallel(series1, shunt1).joined);
}

template <typename Series1, typename Shunt1, typename Series2, typename Shunt2>
constexpr auto ladderTransfer(const Series1& series1, const Shunt1& shunt1, const Series2& series2,
                              const Shunt2& shunt2) noexcept
{
    return makeCircuitPolynomials(series1.joined * shunt1.open * series2.joined * shunt2.open,
                                  parallel(series(parallel(series1, shunt1), series2), shunt2).joined);
}

} // namespace keltor
