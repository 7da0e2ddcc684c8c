// Test support: independent checks of the analogue networks with ngspice. A
// netlist is written as a SPICE deck (every probe a separate copy of its circuit,
// all driven by one ideal 1-V AC source at node "in"), ngspice runs an AC analysis
// in batch mode in a temporary folder, and the complex output voltages come back.
#pragma once

#include "NetworkResponse.h"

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

struct SpiceSweep {
    bool ok = false;
    std::string error;
    std::vector<double> frequencies;
    std::vector<std::vector<Complex>> responses; // [probe][frequency]
};

bool ngspiceAvailable();

// Logarithmic sweep from startHz to stopHz, pointsPerDecade points per decade.
SpiceSweep runSpice(const std::vector<SpiceProbe>& probes, int pointsPerDecade, double startHz, double stopHz);

} // namespace keltor::test
