// Series-parallel algebra of resistor-capacitor networks, exact to the full
// circuit determinant.
//
// A two-terminal network is held as two spanning-forest sums over its graph, in
// the resistance-product scaling: every term is the product of the resistances a
// forest leaves out and of C*s for each capacitor it contains.
//   joined: the spanning trees (forests that join the two terminals);
//   open:   the spanning forests of two trees that keep the terminals apart.
// Its impedance is open / joined, and joined taken over a whole circuit (with its
// driving source shorted) is the circuit's determinant in this scaling.
//
// Connecting networks in series or in parallel combines the sums by products and
// sums only, so no common factor is ever divided out (no pole-zero cancellation),
// and a 0-ohm pot segment or a 0-farad capacitor merely zeroes terms: every form
// stays finite at the ends of every pot.
#pragma once

#include "dsp/core/Polynomial.h"

#include <cstddef>

namespace keltor {

template <std::size_t JoinedDegree, std::size_t OpenDegree>
struct TwoTerminal {
    Polynomial<JoinedDegree> joined;
    Polynomial<OpenDegree> open;
};

template <std::size_t J, std::size_t O>
constexpr TwoTerminal<J, O> makeTwoTerminal(const Polynomial<J>& joined, const Polynomial<O>& open) noexcept
{
    return {joined, open};
}

constexpr TwoTerminal<0, 0> resistor(double ohms) noexcept
{
    return {{{1.0}}, {{ohms}}};
}

constexpr TwoTerminal<1, 0> capacitor(double farads) noexcept
{
    return {{{0.0, farads}}, {{1.0}}};
}

template <std::size_t AJ, std::size_t AO, std::size_t BJ, std::size_t BO>
constexpr auto series(const TwoTerminal<AJ, AO>& a, const TwoTerminal<BJ, BO>& b) noexcept
{
    return makeTwoTerminal(a.joined * b.joined, a.open * b.joined + a.joined * b.open);
}

template <std::size_t AJ, std::size_t AO, std::size_t BJ, std::size_t BO>
constexpr auto parallel(const TwoTerminal<AJ, AO>& a, const TwoTerminal<BJ, BO>& b) noexcept
{
    return makeTwoTerminal(a.joined * b.open + a.open * b.joined, a.open * b.open);
}

template <typename A, typename B, typename... Rest>
constexpr auto series(const A& a, const B& b, const Rest&... rest) noexcept
{
    return series(series(a, b), rest...);
}

template <typename A, typename B, typename... Rest>
constexpr auto parallel(const A& a, const B& b, const Rest&... rest) noexcept
{
    return parallel(parallel(a, b), rest...);
}

} // namespace keltor
