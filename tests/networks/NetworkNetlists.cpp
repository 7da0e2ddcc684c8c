/*
 * Builds each network as a SpiceProbe: a list of elements plus the node read as output. Each
 * element is a kind ('R' or 'C'), two node names and a value, with "0" as ground and "in" as the
 * driven node. A pot at rotation r becomes two resistors, (1 - r)*P from its top to the wiper and
 * r*P from the wiper to ground. At r = 0 or r = 1 one leg is 0 ohm, which nodalResponse merges
 * into a single node. Most netlists also hang a 5 kohm resistor and a small capacitor to ground
 * off the output.
 */
#include "NetworkNetlists.h"

#include <algorithm>

namespace keltor::test {

SpiceProbe inputSectionNetlist(double resistance, double capacitance)
{
    // A single RC low-pass: the voltage at grid is 1 / (1 + s*R*C) of the input.
    return {{{'R', "in", "grid", resistance}, {'C', "grid", "0", capacitance}}, "grid"};
}

SpiceProbe ch1MixerNetlist(const MixerParts& p, double r1, double r2, double source)
{
    // Ch.1 is driven through the source resistance while the undriven Ch.2 plate sits on 20 kohm
    // to ground. Both pot wipers feed the shared mix node, through R9 and through R10.
    return {{
                {'R', "in", "plate1", source},
                {'C', "plate1", "top1", p.c4},
                {'R', "top1", "wiper1", (1 - r1) * p.vr4},
                {'C', "top1", "wiper1", p.c5},
                {'R', "wiper1", "0", r1 * p.vr4},
                {'R', "wiper1", "mix", p.r9},
                {'C', "wiper1", "mix", p.c6},
                {'R', "plate2", "0", 20000},
                {'C', "plate2", "top2", p.c3},
                {'R', "top2", "wiper2", (1 - r2) * p.vr3},
                {'R', "wiper2", "0", r2 * p.vr3},
                {'R', "wiper2", "mix", p.r10},
                {'R', "mix", "load", 5000},
                {'C', "load", "0", 45e-12},
            },
            "mix"};
}

SpiceProbe ch2MixerNetlist(const MixerParts& p, double r1, double r2, double source)
{
    // The mirror of the Ch.1 netlist: Ch.2 is driven, and the undriven Ch.1 plate goes through 10
    // kohm into 80 kohm in parallel with 1 nF. The output load is 30 pF instead of 45 pF.
    return {{
                {'R', "in", "plate2", source},
                {'C', "plate2", "top2", p.c3},
                {'R', "top2", "wiper2", (1 - r2) * p.vr3},
                {'R', "wiper2", "0", r2 * p.vr3},
                {'R', "wiper2", "mix", p.r10},
                {'R', "plate1", "filter", 10000},
                {'R', "filter", "0", 80000},
                {'C', "filter", "0", 1e-9},
                {'C', "plate1", "top1", p.c4},
                {'R', "top1", "wiper1", (1 - r1) * p.vr4},
                {'C', "top1", "wiper1", p.c5},
                {'R', "wiper1", "0", r1 * p.vr4},
                {'R', "wiper1", "mix", p.r9},
                {'C', "wiper1", "mix", p.c6},
                {'R', "mix", "load", 5000},
                {'C', "load", "0", 30e-12},
            },
            "mix"};
}

SpiceProbe jumpCh2Netlist(const MixerParts& p, double volumeTaperRotation, double r2)
{
    // The volume rotation is capped at 0.97 and VR3 is stretched by 1/0.97. So at r2 = 0.97 the
    // wiper-to-ground leg is exactly vr3.
    const double r1 = std::min(volumeTaperRotation, 0.97);
    const double p3 = p.vr3 / 0.97;
    return {{
                {'R', "in", "plate2", 40000},
                {'C', "plate2", "top2", p.c3},
                {'R', "top2", "wiper2", (1 - r2) * p3},
                {'R', "wiper2", "0", r2 * p3},
                {'R', "wiper2", "mix", p.r10},
                {'R', "plate1", "0", 20000},
                {'C', "plate1", "top1", p.c4},
                {'R', "top1", "wiper1", (1 - r1) * p.vr4},
                {'C', "top1", "wiper1", p.c5},
                {'R', "wiper1", "0", r1 * p.vr4},
                {'R', "wiper1", "mix", p.r9},
                {'C', "wiper1", "mix", p.c6},
                {'R', "mix", "load", 5000},
                {'C', "load", "0", 30e-12},
            },
            "mix"};
}

SpiceProbe cascadeInterStageNetlist(const VolumeNetworkInputs& in)
{
    // Driven through a fixed 40 kohm. The LOUDNESS2 rotation splits VR3, and the output g is the
    // far side of R10.
    const double l2 = in.loudness2Rotation;
    return {{
                {'R', "in", "a", 40000},
                {'C', "a", "y", in.mixer.c3},
                {'R', "y", "w", (1 - l2) * in.mixer.vr3},
                {'R', "w", "0", l2 * in.mixer.vr3},
                {'R', "w", "g", in.mixer.r10},
                {'R', "g", "x", 5000},
                {'C', "x", "0", 30e-12},
            },
            "g"};
}

SpiceProbe cascadeOutputNetlist(const VolumeNetworkInputs& in)
{
    // The LOUDNESS1 rotation splits VR4, with C5 across its upper leg and C6 across R9 to the
    // output.
    const double l1 = in.loudness1Rotation;
    return {{
                {'R', "in", "a", 34000},
                {'C', "a", "y", in.mixer.c4},
                {'R', "y", "w", (1 - l1) * in.mixer.vr4},
                {'C', "y", "w", in.mixer.c5},
                {'R', "w", "0", l1 * in.mixer.vr4},
                {'R', "w", "g", in.mixer.r9},
                {'C', "w", "g", in.mixer.c6},
                {'R', "g", "x", 5000},
                {'C', "x", "0", 45e-12},
            },
            "g"};
}

SpiceProbe chOutputNetlist(const VolumeNetworkInputs& in)
{
    // No pot here: R10 runs from the output straight to ground as a fixed leg.
    return {{
                {'R', "in", "a", 34000},
                {'C', "a", "b", in.mixer.c4},
                {'R', "b", "g", in.mixer.r9},
                {'C', "b", "g", in.mixer.c6},
                {'R', "g", "0", in.mixer.r10},
                {'R', "g", "x", 5000},
                {'C', "x", "0", 45e-12},
            },
            "g"};
}

SpiceProbe chHighInterStageNetlist(const VolumeNetworkInputs& in)
{
    // The output is the wiper itself, reached after R46 in parallel with C26 and the upper VR3 leg
    // in parallel with C27.
    const double l1 = in.loudness1Rotation;
    return {{
                {'R', "in", "a", 34000},
                {'C', "a", "b", in.mixer.c3},
                {'R', "b", "y", in.r46},
                {'C', "b", "y", in.c26},
                {'R', "y", "w", (1 - l1) * in.mixer.vr3},
                {'C', "y", "w", in.c27},
                {'R', "w", "0", l1 * in.mixer.vr3},
                {'R', "w", "x", 5000},
                {'C', "x", "0", 45e-12},
            },
            "w"};
}

SpiceProbe chLowInputNetlist(const VolumeNetworkInputs& in)
{
    // Clamping to [0.009, 0.997] and scaling VR3 by 1/0.997 keeps both pot legs above 0 ohm, so
    // neither becomes a short that merges nodes. For example, rotation 0 gives a lower leg of
    // 0.009*vr3/0.997.
    const double rotation = std::clamp(in.loudness1Rotation, 0.009, 0.997);
    const double pot = in.mixer.vr3 / 0.997;
    return {{
                {'R', "in", "y", in.r46},
                {'C', "in", "y", in.c26},
                {'R', "y", "w", (1 - rotation) * pot},
                {'C', "y", "w", in.c27},
                {'R', "w", "0", rotation * pot},
                {'R', "w", "x", 5000},
                {'C', "x", "0", 45e-12},
            },
            "w"};
}

SpiceProbe toneStackNetlist(const ToneStackParts& p, double bass, double middle, double treble)
{
    // The master pot is left out only when its rotation is exactly 1.0 and bypassMaster is set.
    // The output is then node w instead of the wiper v.
    const bool masterInCircuit = !(p.masterRotation == 1.0 && p.bypassMaster);
    SpiceProbe probe{{
                         {'R', "in", "i", 2700},
                         {'R', "i", "0", 100000},
                         {'C', "i", "t", p.c8},
                         {'R', "t", "w", (1 - treble) * p.vr5},
                         {'R', "w", "y", treble * p.vr5},
                         {'R', "i", "x", p.r13},
                         {'C', "x", "y", p.c9},
                         {'C', "x", "n", p.c10},
                         {'R', "y", "m", bass * p.vr7},
                         {'R', "m", "n", (1 - middle) * p.vr6},
                         {'R', "n", "0", middle * p.vr6},
                     },
                     std::string(masterInCircuit ? "v" : "w")};
    if (masterInCircuit) {
        probe.elements.push_back({'R', "w", "v", (1 - p.masterRotation) * p.vr4Master});
        probe.elements.push_back({'R', "v", "0", p.masterRotation * p.vr4Master});
    }
    // The 330 kohm resistor and the treble-taper capacitor load whichever node was chosen as
    // output, so they are added only after probe.output is fixed. Their capacitance follows the
    // treble rotation.
    const double ct = TrebleCapacitanceTaper.lookup(treble);
    probe.elements.push_back({'R', probe.output, "j", 330000});
    probe.elements.push_back({'C', probe.output, "j", ct});
    probe.elements.push_back({'R', "j", "0", 180000});
    return probe;
}

} // namespace keltor::test
