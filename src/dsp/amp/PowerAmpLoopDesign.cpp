/*
 * Forms the power amp's closed feedback loop as order-6 polynomials. It combines the first-order
 * presence shunt, the phase inverter's resistive tail and forward gain, a coupling time constant
 * and the speaker load, then normalises the result to A(0) = 1. The damped bilinear transform
 * turns these polynomials into the 20 lanes of the loop bank. A separate DC calculation gives the
 * two loop scalars that the post-phase-inverter networks read. envelopeScale is set for every
 * Presence Type, but the loop and the scalars are written only for types 0 and 1.
 */
#include "dsp/amp/PowerAmpLoopDesign.h"

#include "dsp/amp/PowerAmpFeedbackPath.h"
#include "dsp/amp/PowerStageBilinear.h"
#include "dsp/amp/SpeakerLoadImpedance.h"

#include <algorithm>

namespace keltor {

namespace {

// Fixed resistances of the phase inverter's tail network (ohm).
constexpr double kTailRm = 1.0e6;
constexpr double kTailRk = 14000.0;
// The two halves share a transconductance of 1/4400 S.
constexpr double kForwardResistance = 4400.0;
// The "1959/1987" presence rotation is held off 0 so that the wiper section stays above 0 ohm.
constexpr double kLowestPresenceRotation = 0.026;

// The presence shunt Zsh(s) = zn(s)/zd(s) from the feedback node to ground.
struct PresenceImpedance {
    Polynomial<1> zn;
    Polynomial<1> zd;
};

// At DC both branches reduce to the shunt that presenceShuntAtDc gives: VR8 for type 0, R18
// otherwise. Any non-zero type takes the R18 branch, so callers check the type first.
PresenceImpedance presenceImpedance(const PowerAmpLoopParts& p) noexcept
{
    if (p.presenceType == 0) {
        // VR8 from the node to ground, its wiper at rotation P, C12 from the wiper to ground.
        const double rotation = std::max(p.presenceRotation, kLowestPresenceRotation);
        return {{{p.vr8, p.c12 * rotation * (1.0 - rotation) * p.vr8 * p.vr8}}, {{1.0, p.c12 * rotation * p.vr8}}};
    }
    // R18 to ground in parallel with (1 - P)*VR8 in series with C12.
    const double rest = (1.0 - p.presenceRotation) * p.vr8;
    // At rotation 1, rest is 0 and the shunt becomes R18 parallel to C12: zn = R18 and zd = 1 +
    // R18*C12*s.
    return {{{p.r18, p.r18 * p.c12 * rest}}, {{1.0, p.c12 * (p.r18 + rest)}}};
}

} // namespace

// With R17 = R20 = 0: X = rm^2*(rm + rk), Y = rk*rm^3 and Y1 = 0. So alpha = 1 and Zt = Y/X =
// rk*rm/(rm + rk), about 13.8 kohm.
PhaseInverterTail phaseInverterTail(double r17, double r20) noexcept
{
    const double rm = kTailRm;
    const double rk = kTailRk;
    const double x = (3.0 * rm + rk) * r17 * r20 + rm * (2.0 * rm + rk) * r17 + 2.0 * rm * (rm + rk) * r20 +
                     rm * rm * (rm + rk);
    const double y = 2.0 * rm * (rm + rk) * r17 * r20 + rm * rm * (rm + rk) * r17 + rm * rm * (rm + 3.0 * rk) * r20 +
                     rk * rm * rm * rm;
    const double y1 = rm * rm * (2.0 * r17 * r20 + rm * r17 + (rm + rk) * r20);
    return {x, y, y1};
}

double phaseInverterForwardGain(const PowerAmpLoopParts& parts) noexcept
{
    const PhaseInverterTail tail = phaseInverterTail(parts.r17, parts.r20);
    // This equals (alpha*R22 + (1 - alpha)*R25)/4400, so equal plate resistors give R/4400
    // whatever alpha is. For example, 100 kohm gives about 22.7.
    return (parts.r22 * (tail.y - tail.y1) + parts.r25 * tail.y1) / (kForwardResistance * tail.y);
}

PowerAmpLoopTransfer powerAmpLoopTransfer(const PowerAmpLoopParts& p) noexcept
{
    PowerAmpLoopTransfer loop{};
    // For an unknown Presence Type, known stays false and the polynomials stay 0.
    if (p.presenceType != 0 && p.presenceType != 1) {
        return loop;
    }
    const PresenceImpedance shunt = presenceImpedance(p);
    const PhaseInverterTail tail = phaseInverterTail(p.r17, p.r20);
    const double rs = sourceResistance(p.attenuatorStep, p.damping);
    const double level = attenuatorLoad(p.attenuatorStep).level;
    const double gf = phaseInverterForwardGain(p);
    // The product of the mean coupling capacitor and the mean grid resistor. For example, 0.1 uF
    // and 220 kohm give tauC = 0.022 s.
    const double tauC = 0.5 * (p.c14 + p.c16) * 0.5 * (p.r23 + p.r24);

    // E = R21*X*zn + Y*(R21*zd + zn); the open-loop numerators are -(R21*X*zn + Y1*(R21*zd + zn)) and -R21*X*zn.
    const Polynomial<1> feedbackBranch = (p.r21 * tail.x) * shunt.zn;
    const Polynomial<1> shuntSum = p.r21 * shunt.zd + shunt.zn;
    const Polynomial<1> e = feedbackBranch + tail.y * shuntSum;
    const Polynomial<1> open1 = -(feedbackBranch + tail.y1 * shuntSum);
    const Polynomial<1> open2 = -feedbackBranch;

    // W = (1 + tauC*s)*(NL + Rs*DL); F = v*gf*La*Y*tauC*s*zn*NL.
    const Polynomial<5> w =
        Polynomial<1>{{1.0, tauC}} * (SpeakerImpedanceNumerator + rs * SpeakerImpedanceDenominator);
    const Polynomial<6> f =
        (p.ppiVolume * gf * level * tail.y) * (Polynomial<1>{{0.0, tauC}} * shunt.zn * SpeakerImpedanceNumerator);

    // e has degree 1 and w has degree 5, so the product fills order 6. f is added to the
    // denominator and subtracted from both numerators.
    const Polynomial<6> a = e * w + f;
    const Polynomial<6> b1 = open1 * w + -f;
    const Polynomial<6> b2 = open2 * w + -f;
    // Dividing by the constant term makes A(0) = 1, as PowerAmpLoopTransfer states. B1 and B2 are
    // scaled by the same factor, so H1 and H2 do not change.
    const double inverse = 1.0 / a.c[0];
    loop.a = inverse * a;
    loop.b1 = inverse * b1;
    loop.b2 = inverse * b2;
    loop.known = true;
    return loop;
}

PowerAmpLoopScalars powerAmpLoopScalars(const PowerAmpLoopParts& p) noexcept
{
    const PresenceShunt shunt = presenceShuntAtDc(p.presenceType, p.vr8, p.r18);
    if (!shunt.known) {
        return {};
    }
    const PhaseInverterTail tail = phaseInverterTail(p.r17, p.r20);
    const double zsh = shunt.ohms;
    const double gf = phaseInverterForwardGain(p);
    const double v = p.ppiVolume;
    // At DC, zn = zsh and zd = 1, so the denominator here is E(0) and beta = Y*zsh/E(0).
    const double beta = tail.y * zsh / (p.r21 * tail.x * zsh + tail.y * (p.r21 + zsh));
    const double kappa = tail.y / (tail.y + zsh * tail.x);
    const double m = beta * ((1.0 - kappa) - gf * v * kappa) / (1.0 + gf * beta * v);
    const double alpha = tail.alpha();
    // m is split between the halves by alpha. With R17 = R20 = 0, alpha is 1, so a = 1 + m and b =
    // 1.
    return {true, 1.0 + alpha * m, 1.0 + (1.0 - alpha) * m};
}

template <typename T>
PowerAmpLoopDesign<T> designPowerAmpLoop(const PowerAmpLoopParts& parts, double fs) noexcept
{
    PowerAmpLoopDesign<T> design{};
    // Set before the Presence Type check, so it is written even when the loop is not.
    design.envelopeScale = static_cast<T>(envelopeScaleOf(parts.attenuatorStep, parts.damping));
    const PowerAmpLoopTransfer loop = powerAmpLoopTransfer(parts);
    if (!loop.known) {
        return design;
    }
    // Set even if the network turns out invalid; the scalars below are written in either case.
    design.writesLoop = true;
    const auto network = dampedBilinearNetwork<kPowerAmpLoopOrder, 2>(loop.a, {loop.b1, loop.b2},
                                                                      kPowerAmpLoopPrewarpHz, fs, kLoopBilinearDamping);
    if (network.valid) {
        for (std::size_t k = 0; k < kPowerAmpLoopOrder; ++k) {
            design.lanes[k] = static_cast<T>(network.gains[k]);
        }
        for (std::size_t output = 0; output < 2; ++output) {
            for (std::size_t k = 0; k <= kPowerAmpLoopOrder; ++k) {
                // Gains fill lanes 0..5, y1's seven taps fill lanes 6..12 and y2's fill lanes
                // 13..19. For example, output 1 with k = 0 lands at 6 + 7 = 13.
                design.lanes[kPowerAmpLoopOrder + output * (kPowerAmpLoopOrder + 1) + k] =
                    static_cast<T>(network.taps[output][k]);
            }
        }
        design.lanesValid = true;
    }
    const PowerAmpLoopScalars scalars = powerAmpLoopScalars(parts);
    design.loopScalarA = static_cast<T>(scalars.a);
    design.loopScalarB = static_cast<T>(scalars.b);
    return design;
}

// Explicit instantiations for the float and double builds.
template PowerAmpLoopDesign<float> designPowerAmpLoop<float>(const PowerAmpLoopParts&, double) noexcept;
template PowerAmpLoopDesign<double> designPowerAmpLoop<double>(const PowerAmpLoopParts&, double) noexcept;

} // namespace keltor
