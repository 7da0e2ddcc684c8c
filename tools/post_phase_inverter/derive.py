#!/usr/bin/env python3
"""Derives the transfer function of the post-phase-inverter coupling network and
writes it as C++ source (src/dsp/amp/PostPhaseInverterPolynomials.h).

The network, all nodes against ground:
  - the input drives the driven plate PD through rd;
  - the far plate PF goes to ground through rf; a bridge capacitor cb joins PD and PF;
  - on each side (driven d, far f): a coupling capacitor c from the plate to the grid
    node G, a grid resistor rg from G to ground, a grid stopper rs from G to the valve
    input node I, and from I to ground the valve input capacitance ci in series with ri.
The output is V(Id) - V(If) for an input of 1 V.

Nodal analysis with conductances g = 1/r keeps every entry of the admittance matrix a
polynomial of degree 1 in s; Cramer's rule then gives numerator and denominator as
determinants, which are divided by the denominator's constant term (the product of all
conductances) so that D(0) = 1 and every coefficient becomes a polynomial in the
resistances. Coefficients are written as sums over products of capacitors, each with
its factored resistance polynomial: every denominator term is positive, so the design
loses nothing to cancellation even where the products of ohms and farads reach 1e-42.

Deterministic. Exits with 77 when SymPy is missing. Run with --check FILE to compare with a committed file, --output FILE
to write it, or without options to print it.

Needs Python 3 with SymPy (Debian: python3-sympy).
"""
import argparse
import re
import sys

try:
    import sympy as sp
except ImportError:
    print("derive.py needs SymPy (Debian: python3-sympy)", file=sys.stderr)
    sys.exit(77)  # the test runner reads this as "skipped"

s = sp.symbols("s")
gd, gf, gi, ggd, gsd, ggf, gsf = sp.symbols("gd gf gi ggd gsd ggf gsf", positive=True)
cd, cf, cb, cid, cif = sp.symbols("cd cf cb cid cif", positive=True)
rd, rf, ri, rgd, rsd, rgf, rsf = sp.symbols("rd rf ri rgd rsd rgf rsf", positive=True)
CAPACITORS = (cb, cd, cf, cid, cif)
NODES = ["PD", "PF", "GD", "GF", "ID", "IF", "XD", "XF"]


def admittance_matrix():
    index = {name: k for k, name in enumerate(NODES)}
    y = sp.zeros(len(NODES), len(NODES))

    def element(a, b, admittance):
        for node in (a, b):
            if node is not None:
                y[index[node], index[node]] += admittance
        if a is not None and b is not None:
            y[index[a], index[b]] -= admittance
            y[index[b], index[a]] -= admittance

    element("PD", None, gd)
    element("PF", None, gf)
    element("PD", "PF", s * cb)
    element("PD", "GD", s * cd)
    element("GD", None, ggd)
    element("GD", "ID", gsd)
    element("ID", "XD", s * cid)
    element("XD", None, gi)
    element("PF", "GF", s * cf)
    element("GF", None, ggf)
    element("GF", "IF", gsf)
    element("IF", "XF", s * cif)
    element("XF", None, gi)
    return y, index


def transfer_polynomials():
    y, index = admittance_matrix()
    source = sp.zeros(len(NODES), 1)
    source[index["PD"]] = gd  # 1 V behind rd, as a Norton current

    def replaced(node):
        m = y.copy()
        m[:, index[node]] = source
        return sp.expand(m.det(method="berkowitz"))

    denominator = sp.Poly(sp.expand(y.det(method="berkowitz")), s)
    numerator = sp.Poly(sp.expand(replaced("ID") - replaced("IF")), s)
    scale = denominator.coeff_monomial(1)
    to_resistance = {gd: 1 / rd, gf: 1 / rf, gi: 1 / ri, ggd: 1 / rgd, gsd: 1 / rsd, ggf: 1 / rgf, gsf: 1 / rsf}

    def coefficients(poly):
        out = []
        for k in range(6):
            value = sp.expand(sp.expand(poly.coeff_monomial(s**k) / scale).subs(to_resistance))
            out.append(value)
        if poly.degree() > 5:
            raise SystemExit("the network is of order 5")
        return out

    return coefficients(numerator), coefficients(denominator)


def c_expression(expr):
    text = sp.ccode(expr)
    return re.sub(r"pow\((\w+), 2\)", r"\1*\1", text)


def capacitor_groups(expr):
    """expr as a list of (capacitor product, resistance polynomial), sorted."""
    groups = {}
    for term in sp.Add.make_args(expr):
        if term == 0:
            continue
        caps, rest = sp.S(1), sp.S(1)
        for factor in sp.Mul.make_args(term):
            if factor.free_symbols & set(CAPACITORS):
                caps *= factor
            else:
                rest *= factor
        groups[caps] = groups.get(caps, 0) + rest
    order = {c: k for k, c in enumerate(CAPACITORS)}

    def key(item):
        caps = item[0]
        return (len(caps.free_symbols), sorted(order[c] for c in caps.free_symbols))

    return sorted(groups.items(), key=key)


def statement(target, expr):
    if expr == 0:
        return f"    {target} = 0.0;"
    lines = []
    for caps, rest in capacitor_groups(expr):
        factored = sp.factor(rest)
        coefficient, body = factored.as_coeff_Mul()
        sign = "-" if coefficient < 0 else "+"
        magnitude = abs(coefficient)
        term = c_expression(caps)
        if magnitude != 1:
            term = f"{c_expression(magnitude)}.0 * {term}" if magnitude.is_Integer else f"{c_expression(magnitude)} * {term}"
        if body != 1:
            text = c_expression(body)
            term = f"{term} * ({text})" if body.is_Add else f"{term} * {text}"
        lines.append((sign, term))
    first_sign, first = lines[0]
    text = f"    {target} = {'-' if first_sign == '-' else ''}{first}"
    for sign, term in lines[1:]:
        text += f"\n        {sign} {term}"
    return text + ";"


HEADER = """\
// Generated by tools/post_phase_inverter/derive.py from the node equations of the
// network; do not edit. Regenerate with
//   python3 tools/post_phase_inverter/derive.py --output src/dsp/amp/PostPhaseInverterPolynomials.h
//
// The coupling network between a phase-inverter plate and the two power-valve inputs:
// the input drives the driven plate through rd; the far plate goes to ground through rf;
// cb bridges the plates; on each side a coupling capacitor c into a grid resistor rg,
// a grid stopper rs, and the valve input capacitance ci in series with ri to ground.
// The transfer is V(driven input) - V(far input) per volt of input, N(s)/D(s) with
// D(0) = 1 and N(0) = 0; the denominator coefficients are sums of positive products.
#pragma once

#include "dsp/core/Polynomial.h"

namespace keltor {

struct PostPhaseInverterCircuit {
    double sourceResistance;  // rd (ohm)
    double farResistance;     // rf (ohm)
    double inputResistance;   // ri (ohm), in series with each valve input capacitance
    double drivenCoupling;    // cd (farad)
    double drivenGrid;        // rgd (ohm)
    double drivenStopper;     // rsd (ohm)
    double drivenInput;       // cid (farad)
    double farCoupling;       // cf (farad)
    double farGrid;           // rgf (ohm)
    double farStopper;        // rsf (ohm)
    double farInput;          // cif (farad)
    double bridge;            // cb (farad)
};

struct PostPhaseInverterPolynomials {
    Polynomial<5> numerator;
    Polynomial<5> denominator;
};

constexpr PostPhaseInverterPolynomials postPhaseInverterPolynomials(const PostPhaseInverterCircuit& circuit) noexcept
{
    const double rd = circuit.sourceResistance;
    const double rf = circuit.farResistance;
    const double ri = circuit.inputResistance;
    const double cd = circuit.drivenCoupling;
    const double rgd = circuit.drivenGrid;
    const double rsd = circuit.drivenStopper;
    const double cid = circuit.drivenInput;
    const double cf = circuit.farCoupling;
    const double rgf = circuit.farGrid;
    const double rsf = circuit.farStopper;
    const double cif = circuit.farInput;
    const double cb = circuit.bridge;
    PostPhaseInverterPolynomials p{};
"""

FOOTER = """\
    return p;
}

} // namespace keltor
"""


def generate():
    numerator, denominator = transfer_polynomials()
    if denominator[0] != 1 or numerator[0] != 0:
        raise SystemExit("expected D(0) = 1 and N(0) = 0")
    body = []
    for k in range(6):
        body.append(statement(f"p.denominator.c[{k}]", denominator[k]))
    for k in range(6):
        body.append(statement(f"p.numerator.c[{k}]", numerator[k]))
    return HEADER + "\n".join(body) + "\n" + FOOTER


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", help="write the header to this file")
    parser.add_argument("--check", help="compare with this file; exit 1 when they differ")
    args = parser.parse_args()
    text = generate()
    if args.check:
        with open(args.check, encoding="utf-8") as f:
            if f.read() != text:
                print(f"{args.check} differs from the derivation", file=sys.stderr)
                return 1
        return 0
    if args.output:
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(text)
        return 0
    sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
