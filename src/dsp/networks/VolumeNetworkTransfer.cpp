/*
 * Builds each volume-network transfer function by composing series-parallel TwoTerminal networks
 * and handing four of them to ladderTransfer in the header diagram's order. That order is the
 * driven arm (source, coupling capacitor, pot upper leg), then the pot's lower leg to ground, then
 * the mixing resistor, then the load in parallel with the undriven half. Everything is computed in
 * double and rounded to T only at the end; the templates are defined here and instantiated for
 * float and double below.
 */
#include "dsp/networks/VolumeNetworkTransfer.h"

#include "dsp/networks/LadderNetwork.h"

#include <cmath>

namespace keltor {

namespace {

constexpr double kLoadResistance = 5000.0;         // grid stopper into the next stage
constexpr double kCh1LoadCapacitance = 45e-12;     // next stage's input capacitance, Ch.1 driven
constexpr double kCh2LoadCapacitance = 30e-12;     // the same, Ch.2 driven
// Source resistance of an undriven plate to ground: the Ch.2 half uses it when Ch.1 is driven, and
// Jump uses it for the Ch.1 half.
constexpr double kUndrivenPlateResistance = 20000.0;
constexpr double kCh1PlateResistance = 10000.0;    // Ch.1 plate into its supply filter ...
constexpr double kCh1FilterResistance = 80000.0;   // ... 80 kohm
constexpr double kCh1FilterCapacitance = 1e-9;     // ... in parallel with 1 nF
constexpr double kJumpCh2Source = 40000.0;
// Jump limits the Ch.1 split to 0.97 and stretches VR3 by 1/0.97, so for example VR3 = 1 Mohm
// counts as about 1.031 Mohm end to end.
constexpr double kJumpCh1RotationLimit = 0.97;
constexpr double kJumpCh2PotScale = 1.0 / 0.97;

// The undriven Ch.2 half seen from the mixing node: R10 into the wiper, the lower
// leg to ground, the upper leg, C3 and the plate's source resistance to ground.
auto undrivenCh2(const MixerParts& p, double rotation, double plateSource) noexcept
{
    // Rotation is measured from the ground end: at 0 the lower leg is a 0-ohm resistor, which only
    // zeroes terms in the TwoTerminal sums, so the form stays finite at both pot ends.
    return series(resistor(p.r10), parallel(resistor(rotation * p.vr3),
                                            series(resistor((1.0 - rotation) * p.vr3), capacitor(p.c3),
                                                   resistor(plateSource))));
}

// The undriven Ch.1 half seen from the mixing node, its plate returned to ground
// through the given two-terminal source.
template <typename Source>
auto undrivenCh1(const MixerParts& p, double rotation, const Source& plateSource) noexcept
{
    // R9 is bridged by C6 and the pot's upper leg by C5. The plate source is a template so that
    // the Ch.2-driven case can pass its 10 kohm plus 80 kohm || 1 nF filter, while Jump passes a
    // plain resistor.
    return series(parallel(resistor(p.r9), capacitor(p.c6)),
                  parallel(resistor(rotation * p.vr4),
                           series(parallel(resistor((1.0 - rotation) * p.vr4), capacitor(p.c5)), capacitor(p.c4),
                                  plateSource)));
}

auto load(double capacitance) noexcept
{
    // The 5 kohm grid stopper feeds the next stage's input capacitance; the series capacitor makes
    // the load open at DC.
    return series(resistor(kLoadResistance), capacitor(capacitance));
}

} // namespace

template <typename T>
TransferFunction<T, 5> mixerNetworkCoefficients(const MixerParts& p, double ch1Rotation, double ch2Rotation,
                                                double sourceResistance) noexcept
{
    // The driven arm is the source resistance, C4, and the VR4 upper leg bridged by C5. At
    // ch1Rotation = 1 that leg is 0 ohm and C5 is shorted out.
    const auto circuit = ladderTransfer(
        series(resistor(sourceResistance), capacitor(p.c4),
               parallel(resistor((1.0 - ch1Rotation) * p.vr4), capacitor(p.c5))),
        resistor(ch1Rotation * p.vr4), parallel(resistor(p.r9), capacitor(p.c6)),
        parallel(load(kCh1LoadCapacitance), undrivenCh2(p, ch2Rotation, kUndrivenPlateResistance)));
    // Order 5 matches the circuit's five capacitors: C4, C5, C6, the 45 pF load and C3 in the
    // undriven half.
    return roundedTransfer<T>(normalisedTransfer<5>(circuit.numerator, circuit.denominator));
}

template <typename T>
TransferFunction<T, 6> ch2NetworkCoefficients(const MixerParts& p, double ch1Rotation, double ch2Rotation,
                                              double sourceResistance) noexcept
{
    // The sixth capacitor, the 1 nF filter, is what raises this case to order 6, beside C3, C4,
    // C5, C6 and the 30 pF load.
    const auto ch1PlateSource = series(resistor(kCh1PlateResistance),
                                       parallel(resistor(kCh1FilterResistance), capacitor(kCh1FilterCapacitance)));
    const auto circuit = ladderTransfer(
        series(resistor(sourceResistance), capacitor(p.c3), resistor((1.0 - ch2Rotation) * p.vr3)),
        resistor(ch2Rotation * p.vr3), resistor(p.r10),
        parallel(load(kCh2LoadCapacitance), undrivenCh1(p, ch1Rotation, ch1PlateSource)));
    return roundedTransfer<T>(normalisedTransfer<6>(circuit.numerator, circuit.denominator));
}

template <typename T>
TransferFunction<T, 5> jumpCh2NetworkCoefficients(const MixerParts& p, double ch1Rotation,
                                                  double ch2Rotation) noexcept
{
    // fmin clamps only the top: 0.99 becomes 0.97, so at least 3% of VR4 always stays in the upper
    // leg.
    const double rotation1 = std::fmin(ch1Rotation, kJumpCh1RotationLimit);
    const double pot2 = p.vr3 * kJumpCh2PotScale;
    const auto circuit = ladderTransfer(
        series(resistor(kJumpCh2Source), capacitor(p.c3), resistor((1.0 - ch2Rotation) * pot2)),
        resistor(ch2Rotation * pot2), resistor(p.r10),
        parallel(load(kCh2LoadCapacitance), undrivenCh1(p, rotation1, resistor(kUndrivenPlateResistance))));
    return roundedTransfer<T>(normalisedTransfer<5>(circuit.numerator, circuit.denominator));
}

// Explicit instantiations are needed because the template bodies live in this file; only float and
// double link.
template TransferFunction<float, 5> mixerNetworkCoefficients<float>(const MixerParts&, double, double, double) noexcept;
template TransferFunction<double, 5> mixerNetworkCoefficients<double>(const MixerParts&, double, double,
                                                                      double) noexcept;
template TransferFunction<float, 6> ch2NetworkCoefficients<float>(const MixerParts&, double, double, double) noexcept;
template TransferFunction<double, 6> ch2NetworkCoefficients<double>(const MixerParts&, double, double, double) noexcept;
template TransferFunction<float, 5> jumpCh2NetworkCoefficients<float>(const MixerParts&, double, double) noexcept;
template TransferFunction<double, 5> jumpCh2NetworkCoefficients<double>(const MixerParts&, double, double) noexcept;

} // namespace keltor
