/*
 * Builds one ngspice deck for all probes and runs a single AC sweep over it. node() gives every
 * node except "in" and "0" a suffix with the probe's index, so the probes' copies share only the
 * source and ground. netlist() writes the one 1-V AC source and then each probe's elements.
 * runSpice() names each probe's output with the same node() renaming and passes the outputs in
 * probe order, so the i-th response belongs to the i-th probe.
 */
#include "SpiceDeck.h"

#include <sstream>

namespace keltor::test {

namespace {

// For example, node "out" of probe 2 becomes "out_2", while "in" and "0" are returned unchanged
// for every probe.
std::string node(const std::string& name, std::size_t probe)
{
    if (name == "in" || name == "0") {
        return name;
    }
    return name + "_" + std::to_string(probe);
}

std::string netlist(const std::vector<SpiceProbe>& probes)
{
    std::ostringstream out;
    out << "Vin in 0 DC 0 AC 1\n";
    for (std::size_t p = 0; p < probes.size(); ++p) {
        std::size_t index = 0;
        for (const SpiceElement& e : probes[p].elements) {
            const std::string a = node(e.from, p);
            const std::string b = node(e.to, p);
            // The id joins the probe index and the element's position, e.g. "2_3" for element 3 of
            // probe 2, so element names stay unique across all probes in the one deck.
            const std::string id = std::to_string(p) + "_" + std::to_string(index++);
            // A 0-ohm resistor is written as a 0-V DC source between its nodes, which joins them
            // as a short.
            if (e.kind == 'R' && e.value == 0.0) {
                out << "Vshort" << id << " " << a << " " << b << " DC 0\n";
            } else if (e.kind == 'R') {
                out << "R" << id << " " << a << " " << b << " " << spiceNumber(e.value) << "\n";
            } else if (e.value != 0.0) {
                out << "C" << id << " " << a << " " << b << " " << spiceNumber(e.value) << "\n";
            }
        }
    }
    return out.str();
}

} // namespace

SpiceSweep runSpice(const std::vector<SpiceProbe>& probes, int pointsPerDecade, double startHz, double stopHz)
{
    std::vector<std::string> outputs;
    for (std::size_t p = 0; p < probes.size(); ++p) {
        // The output goes through the same renaming as the elements, e.g. "out" of probe 1 is read
        // as v(out_1).
        outputs.push_back("v(" + node(probes[p].output, p) + ")");
    }
    return runSpiceAc(netlist(probes), outputs, pointsPerDecade, startHz, stopHz);
}

} // namespace keltor::test
