// The loudspeaker load of the output stage and the attenuator's load tables.
//
// The speaker impedance is a fixed fourth-order model ZL(s) = NL(s)/DL(s), 16 ohm at
// DC and towards infinite frequency, main resonance near 120 Hz. The output stage is a
// source of resistance Rs = Fa * damping driving ZL; the voltage across the load per
// unit of drive is La * ZL / (ZL + Rs) = La * NL / (NL + Rs*DL), with the attenuator
// step's level La and source factor Fa.
#pragma once

#include "dsp/core/Polynomial.h"

#include <array>
#include <cstdint>

namespace keltor {

inline constexpr Polynomial<4> SpeakerImpedanceNumerator{
    {63488.0, 35.45681454545454, 0.11273209652106886, 1.104670542247939e-5, 3.09058633728e-12}};
inline constexpr Polynomial<4> SpeakerImpedanceDenominator{
    {3968.0, 0.08017454545454546, 0.00700887735808, 1.4161411002932551e-7, 1.9316164608e-13}};

// Per Attenuator step ("Bypass", "100%" ... "1%/5%"): the level La and the source factor Fa.
struct AttenuatorLoad {
    double level;
    double sourceFactor;
};

inline constexpr std::array<AttenuatorLoad, 9> AttenuatorLoadTable = {{
    {8.06, 92.0},
    {7.8, 92.0},
    {9.1, 92.0},
    {10.92, 92.0},
    {1.495, 8.0},
    {1.625, 8.0},
    {1.625, 4.0},
    {1.625, 2.0},
    {1.625, 1.0},
}};

// A step outside 0..8 (the model's value before the first Attenuator update) reads as
// level 0 and source factor 0: no source resistance and no output.
constexpr AttenuatorLoad attenuatorLoad(int32_t attenuatorStep) noexcept
{
    if (attenuatorStep < 0 || attenuatorStep > 8) {
        return {0.0, 0.0};
    }
    return AttenuatorLoadTable[static_cast<std::size_t>(attenuatorStep)];
}

constexpr double sourceResistance(int32_t attenuatorStep, double damping) noexcept
{
    return attenuatorLoad(attenuatorStep).sourceFactor * damping;
}

// Scale of the bias-shift envelope: 0.63 times the source resistance.
constexpr double envelopeScaleOf(int32_t attenuatorStep, double damping) noexcept
{
    return 0.63 * sourceResistance(attenuatorStep, damping);
}

// The load transfer La * NL / (NL + Rs*DL) as numerator and denominator.
struct SpeakerLoadTransfer {
    Polynomial<4> numerator;
    Polynomial<4> denominator;
};

constexpr SpeakerLoadTransfer speakerLoadTransfer(int32_t attenuatorStep, double damping) noexcept
{
    const AttenuatorLoad load = attenuatorLoad(attenuatorStep);
    const double rs = load.sourceFactor * damping;
    return {load.level * SpeakerImpedanceNumerator,
            SpeakerImpedanceNumerator + rs * SpeakerImpedanceDenominator};
}

} // namespace keltor
