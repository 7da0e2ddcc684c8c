// Test support: the response of a netlist solved directly at one complex frequency, by
// nodal analysis (node admittance matrix, Gaussian elimination), without ngspice and
// without the designers' circuit algebra.
#pragma once

#include "IntegratorResponse.h"
#include "SpiceDeck.h"

namespace keltor::test {

// V(output) / V(in) at s for the probe's elements; "in" is driven, "0" is ground. A
// 0-ohm resistor joins its two nodes; a 0-farad capacitor is left out.
Complex nodalResponse(const SpiceProbe& probe, Complex s);

} // namespace keltor::test
