// Runs an AC analysis of a netlist in ngspice (batch mode, in a temporary folder) and
// reads back the complex node voltages.
#pragma once

#include <complex>
#include <string>
#include <vector>

namespace keltor::test {

bool ngspiceAvailable();

struct SpicePoint {
    double frequency = 0.0;
    std::vector<std::complex<double>> values; // one per requested vector, in order
};

// `netlist`: the element lines (source "in" included); `vectors`: e.g. "v(out)".
// Sweeps `pointsPerDecade` points per decade from `startHz` to `stopHz`. Returns an
// empty list when ngspice fails.
std::vector<SpicePoint> runSpiceAc(const std::string& netlist, const std::vector<std::string>& vectors,
                                   int pointsPerDecade, double startHz, double stopHz);

// A number as a SPICE value with full double precision.
std::string spiceNumber(double value);

} // namespace keltor::test
