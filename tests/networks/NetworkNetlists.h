// Test support: the preamp's passive networks as netlists, written element by
// element from the circuit descriptions (independently of the designers' algebra),
// for the ngspice comparisons. Each is driven at "in"; its output node is named.
#pragma once

#include "SpiceDeck.h"
#include "dsp/networks/ToneStack.h"
#include "dsp/networks/VolumeNetworkInputs.h"

namespace keltor::test {

SpiceProbe inputSectionNetlist(double resistance, double capacitance);
SpiceProbe ch1MixerNetlist(const MixerParts& p, double ch1Rotation, double ch2Rotation, double source);
SpiceProbe ch2MixerNetlist(const MixerParts& p, double ch1Rotation, double ch2Rotation, double source);
SpiceProbe jumpCh2Netlist(const MixerParts& p, double volumeTaperRotation, double ch2Rotation);
SpiceProbe cascadeInterStageNetlist(const VolumeNetworkInputs& in);
SpiceProbe cascadeOutputNetlist(const VolumeNetworkInputs& in);
SpiceProbe chOutputNetlist(const VolumeNetworkInputs& in);
SpiceProbe chHighInterStageNetlist(const VolumeNetworkInputs& in);
SpiceProbe chLowInputNetlist(const VolumeNetworkInputs& in);
SpiceProbe toneStackNetlist(const ToneStackParts& p, double bass, double middle, double treble);

} // namespace keltor::test
