// Test support: independent checks of the analogue networks with ngspice. Every
// probe is written as a separate copy of its circuit, all driven by one ideal 1-V
// AC source at node "in", and swept in one AC analysis.
#pragma once

#include "SpiceAc.h"

#include <string>
#include <vector>

namespace keltor::test {

struct SpiceElement {
    char kind; // 'R' or 'C'
    std::string from;
    std::string to;
    double value; // ohms or farads; a 0-ohm resistor is a short, a 0-farad capacitor is left out
};

// Nodes: "in" is the driven input, "0" ground, every other name is local to the probe.
struct SpiceProbe {
    std::vector<SpiceElement> elements;
    std::string output;
};

// Logarithmic sweep from startHz to stopHz, pointsPerDecade points per decade; the
// responses come one per probe, in order.
SpiceSweep runSpice(const std::vector<SpiceProbe>& probes, int pointsPerDecade, double startHz, double stopHz);

} // namespace keltor::test
