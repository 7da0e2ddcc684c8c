/*
 * Computes a netlist's voltage transfer Vout/Vin at a complex frequency s by nodal analysis. Node
 * names map to indices in a union-find, so 0-ohm resistors merge nodes. The input is held at 1 V
 * and ground at 0 V, and every other representative becomes an unknown. Each element stamps its
 * admittance into the matrix, and the output's voltage from solve is the result.
 */
#include "NodalAnalysis.h"

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace keltor::test {

namespace {

// Nodes joined by 0-ohm resistors share one representative.
class NodeSets {
public:
    // A new name gets the next index and becomes its own root; a repeated name returns the index
    // it already has.
    std::size_t index(const std::string& name)
    {
        const auto [it, added] = names.try_emplace(name, parent.size());
        if (added) {
            parent.push_back(parent.size());
        }
        return it->second;
    }

    std::size_t root(std::size_t node)
    {
        // Path halving: each step points the node at its grandparent, which shortens later
        // lookups.
        while (parent[node] != node) {
            node = parent[node] = parent[parent[node]];
        }
        return node;
    }

    void join(std::size_t a, std::size_t b) { parent[root(a)] = root(b); }

private:
    std::map<std::string, std::size_t> names;
    std::vector<std::size_t> parent;
};

// Solves m x = rhs in place (partial pivoting); m is n x n, row-major.
std::vector<Complex> solve(std::vector<Complex> m, std::vector<Complex> rhs)
{
    const std::size_t n = rhs.size();
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t row = col + 1; row < n; ++row) {
            if (std::abs(m[row * n + col]) > std::abs(m[pivot * n + col])) {
                pivot = row;
            }
        }
        // An exactly zero pivot after the search means the whole remaining column is zero. At s =
        // 0, a node reached only through capacitors also gives such a column.
        if (std::abs(m[pivot * n + col]) == 0.0) {
            throw std::runtime_error("singular node matrix: a node without a path to ground");
        }
        for (std::size_t k = 0; k < n; ++k) {
            std::swap(m[col * n + k], m[pivot * n + k]);
        }
        std::swap(rhs[col], rhs[pivot]);
        for (std::size_t row = col + 1; row < n; ++row) {
            const Complex factor = m[row * n + col] / m[col * n + col];
            for (std::size_t k = col; k < n; ++k) {
                m[row * n + k] -= factor * m[col * n + k];
            }
            rhs[row] -= factor * rhs[col];
        }
    }
    std::vector<Complex> x(n);
    // Back-substitution from the last row; row-- > 0 counts down an unsigned index without
    // wrapping.
    for (std::size_t row = n; row-- > 0;) {
        Complex sum = rhs[row];
        for (std::size_t k = row + 1; k < n; ++k) {
            sum -= m[row * n + k] * x[k];
        }
        x[row] = sum / m[row * n + row];
    }
    return x;
}

} // namespace

Complex nodalResponse(const SpiceProbe& probe, Complex s)
{
    NodeSets sets;
    // Ground and input are indexed first, so both exist even when no element names them.
    const std::size_t ground = sets.index("0");
    const std::size_t input = sets.index("in");
    for (const SpiceElement& e : probe.elements) {
        const std::size_t a = sets.index(e.from);
        const std::size_t b = sets.index(e.to);
        if (e.kind == 'R' && e.value == 0.0) {
            sets.join(a, b);
        }
    }
    // Indexed after all merges. A name that appears in no element stays alone and never becomes an
    // unknown, so unknown.at below throws std::out_of_range for it.
    const std::size_t output = sets.index(probe.output);
    if (sets.root(input) == sets.root(ground)) {
        throw std::runtime_error("the input is shorted to ground");
    }
    if (sets.root(output) == sets.root(ground)) {
        return 0.0;
    }
    if (sets.root(output) == sets.root(input)) {
        return 1.0;
    }

    // Unknowns: every representative other than ground and the driven input.
    std::map<std::size_t, std::size_t> unknown;
    for (const SpiceElement& e : probe.elements) {
        for (const std::string* name : {&e.from, &e.to}) {
            const std::size_t r = sets.root(sets.index(*name));
            if (r != sets.root(ground) && r != sets.root(input)) {
                // unknown.size() is read before the insertion, so unknowns are numbered 0, 1, 2
                // and so on in first-seen order.
                unknown.try_emplace(r, unknown.size());
            }
        }
    }
    const std::size_t n = unknown.size();
    std::vector<Complex> y(n * n, 0.0);
    std::vector<Complex> rhs(n, 0.0);
    for (const SpiceElement& e : probe.elements) {
        // 0-ohm resistors are already merged and would have infinite admittance. A 0 F capacitor
        // is an open circuit.
        if ((e.kind == 'R' && e.value == 0.0) || (e.kind == 'C' && e.value == 0.0)) {
            continue;
        }
        const Complex admittance = e.kind == 'R' ? Complex(1.0 / e.value) : s * e.value;
        const std::size_t a = sets.root(sets.index(e.from));
        const std::size_t b = sets.root(sets.index(e.to));
        const auto ia = unknown.find(a);
        const auto ib = unknown.find(b);
        // The driven node is at 1 V: its share moves to the right-hand side.
        const Complex va = a == sets.root(input) ? 1.0 : 0.0;
        const Complex vb = b == sets.root(input) ? 1.0 : 0.0;
        // Worked: 1 kohm from in to x and C from x to ground give (1e-3 + s*C)*Vx = 1e-3, so Vx =
        // 1/(1 + s*1e3*C). An element inside one merged node stamps +Y and -Y twice on the same
        // entry, so it cancels.
        if (ia != unknown.end()) {
            y[ia->second * n + ia->second] += admittance;
            if (ib != unknown.end()) {
                y[ia->second * n + ib->second] -= admittance;
            }
            rhs[ia->second] += admittance * vb;
        }
        if (ib != unknown.end()) {
            y[ib->second * n + ib->second] += admittance;
            if (ia != unknown.end()) {
                y[ib->second * n + ia->second] -= admittance;
            }
            rhs[ib->second] += admittance * va;
        }
    }
    return solve(std::move(y), std::move(rhs))[unknown.at(sets.root(output))];
}

} // namespace keltor::test
