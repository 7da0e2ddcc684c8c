/*
 * Builds the two coupling networks that follow the phase-inverter halves. For each side, a gain is
 * formed from the plate resistor, PPI Volume and the tail term, and a circuit is formed whose
 * capacitances are scaled by the loop scalars. The circuit's polynomials are taken, the gain is
 * folded into the numerator, and the result goes through the plain bilinear transform at 8 kHz.
 * The ten resulting values are packed as the network bank's lanes.
 */
#include "dsp/amp/PostPhaseInverterDesign.h"

#include "dsp/amp/PowerAmpFeedbackPath.h"
#include "dsp/amp/PowerStageBilinear.h"

namespace keltor {

namespace {

constexpr double kDrivenPlateResistance = 13000.0;
constexpr double kFarPlateResistance = 43000.0;
constexpr double kValveInputCapacitance = 4.8e-11;
constexpr double kValveInputResistance = 20000.0;
constexpr double kGainA = 1.4769895470383274;
constexpr double kGainB = 1.5656089198606271; // 1.06 times kGainA

} // namespace

double postPhaseInverterGain(PostPhaseInverterSide side, const PostPhaseInverterParts& p) noexcept
{
    const TailTerm tail = phaseInverterTailTerm(p.presenceType, p.r17, p.r20, p.r21, p.vr8, p.r18);
    // The tail term enters at 0.1 per ohm. For example, a 10 kohm tail gives m = 2000, half the
    // gain that an unknown Presence Type (m = 1000) gives.
    const double m = 1000.0 + (tail.known ? 0.1 * tail.ohms : 0.0);
    // Side A uses R22 with kGainA; side B uses R25 with kGainB.
    return side == PostPhaseInverterSide::A ? p.r22 * kGainA * p.ppiVolume / m : p.r25 * kGainB * p.ppiVolume / m;
}

PostPhaseInverterCircuit postPhaseInverterCircuit(PostPhaseInverterSide side, const PostPhaseInverterParts& p) noexcept
{
    // Each valve input keeps its own side's scalar; C15 takes the far side's.
    const double inputA = kValveInputCapacitance * p.loopScalarA;
    const double inputB = kValveInputCapacitance * p.loopScalarB;
    // The driven group comes first and the far group second. A drives C14/R23 and B drives
    // C16/R24, with the matching input capacitances swapped with them. R34 always sits on the
    // driven side and R35 on the far side.
    if (side == PostPhaseInverterSide::A) {
        return {kDrivenPlateResistance, kFarPlateResistance, kValveInputResistance,
                p.c14, p.r23, p.r34, inputA,
                p.c16, p.r24, p.r35, inputB,
                p.c15 * p.loopScalarB};
    }
    return {kDrivenPlateResistance, kFarPlateResistance, kValveInputResistance,
            p.c16, p.r24, p.r34, inputB,
            p.c14, p.r23, p.r35, inputA,
            p.c15 * p.loopScalarA};
}

PostPhaseInverterPolynomials postPhaseInverterTransfer(PostPhaseInverterSide side,
                                                       const PostPhaseInverterParts& parts) noexcept
{
    PostPhaseInverterPolynomials h = postPhaseInverterPolynomials(postPhaseInverterCircuit(side, parts));
    // Only the numerator is scaled, so the denominator keeps the normalisation the polynomials
    // gave it.
    h.numerator = postPhaseInverterGain(side, parts) * h.numerator;
    return h;
}

template <typename T>
PostPhaseInverterDesign<T> designPostPhaseInverterNetwork(PostPhaseInverterSide side,
                                                          const PostPhaseInverterParts& parts, double fs) noexcept
{
    PostPhaseInverterDesign<T> design{};
    const PostPhaseInverterPolynomials h = postPhaseInverterTransfer(side, parts);
    const auto network = dampedBilinearNetwork<5, 1>(h.denominator, {h.numerator}, kPostPhaseInverterPrewarpHz, fs,
                                                     kPlainBilinearDamping);
    // At a rate that is not positive, or when a value comes out non-finite, lanesValid stays false
    // and every lane stays 0.
    if (!network.valid) {
        return design;
    }
    for (std::size_t k = 0; k < 5; ++k) {
        design.lanes[k] = static_cast<T>(network.gains[k]);
    }
    // taps[0][0..4] are the taps over u and s0..s3. The sixth tap, over s4, is dropped.
    for (std::size_t k = 0; k < 5; ++k) {
        design.lanes[5 + k] = static_cast<T>(network.taps[0][k]);
    }
    design.lanesValid = true;
    return design;
}

// Explicit instantiations for the float and double builds.
template PostPhaseInverterDesign<float> designPostPhaseInverterNetwork<float>(PostPhaseInverterSide,
                                                                              const PostPhaseInverterParts&,
                                                                              double) noexcept;
template PostPhaseInverterDesign<double> designPostPhaseInverterNetwork<double>(PostPhaseInverterSide,
                                                                                const PostPhaseInverterParts&,
                                                                                double) noexcept;

} // namespace keltor
