// Runs an AC analysis of a netlist in ngspice (batch mode, in a temporary folder)
// and reads back the complex node voltages.
#pragma once

#include <complex>
#include <string>
#include <vector>

namespace keltor::test {

bool ngspiceAvailable();

// A number as a SPICE value with full double precision.
std::string spiceNumber(double value);

struct SpiceSweep {
    bool ok = false;
    std::string error;
    std::vector<double> frequencies;
    std::vector<std::vector<std::complex<double>>> responses; // [vector][frequency]
};

// `netlist`: the element lines, the driving source included; `vectors`: e.g. "v(out)".
// Sweeps `pointsPerDecade` points per decade from `startHz` to `stopHz`.
SpiceSweep runSpiceAc(const std::string& netlist, const std::vector<std::string>& vectors, int pointsPerDecade,
                      double startHz, double stopHz);

} // namespace keltor::test
