/*
 * Designs the coupling section's three ramp targets from the two resistors, a capacitor and a
 * gain, and moves the stage to its rest or zero-input operating point. The design runs in double
 * at sampleRate and hands the ramps targets, not values. process only ever reads the ramped
 * values.
 */
#include "dsp/amp/TriodeStage.h"

#include "dsp/amp/BiasSettling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace keltor {

template <typename T>
void TriodeStage<T>::updateCoupling(T capacitor, T gain) noexcept
{
    const double rate = static_cast<double>(sampleRate);
    if (!(rate > 0.0)) {
        return;
    }
    // With zero gain the targets make a flat gain of 1: c0 = -1 turns couplingState into -x each
    // sample, and c1 = c2 = 0 leave v = x.
    if (gain == T(0)) {
        coupling.setTargets(std::array<T, 3>{T(-1), T(0), T(0)});
        return;
    }
    const double ra = static_cast<double>(resistanceA);
    const double rb = static_cast<double>(resistanceB);
    const double g = static_cast<double>(gain);
    const double ratio = (ra + rb) / rb;
    // corner is wp / sampleRate, since 1 / ((Ra || Rb) C) = ratio / (Ra C).
    const double corner = ratio / (rate * static_cast<double>(capacitor) * ra);
    // A NaN corner (no resistance, no capacitor) is held at the limit like a very high one.
    const double w = corner < 0.96 * std::numbers::pi ? corner : 0.96 * std::numbers::pi;
    const double s = std::sin(w);
    const double d = 1.0 + std::cos(w) + s;
    coupling.setTargets(std::array<T, 3>{static_cast<T>(-2.0 * s / d), static_cast<T>(g * s / (d * ratio)),
                                         static_cast<T>(g / ratio)});
}

template <typename T>
void TriodeStage<T>::updateDividerCoupling(T gain) noexcept
{
    const double ra = static_cast<double>(resistanceA);
    const double rb = static_cast<double>(resistanceB);
    // Example: Ra = Rb and gain 1 give c2 = 0.5; couplingState settles to -x, so v = 0.5 x.
    coupling.setTargets(std::array<T, 3>{T(-1), T(0), static_cast<T>(static_cast<double>(gain) * rb / (ra + rb))});
}

template <typename T>
void TriodeStage<T>::resetToRest() noexcept
{
    biasShift = biasRest;
    couplingState = T(0);
    coupling.snap();
}

template <typename T>
void TriodeStage<T>::settleAtZeroInput() noexcept
{
    // With zero input and an empty coupling network the curve input is k * b.
    if (biasTrack > T(0) && biasTrack < T(1)) {
        // Solves b = r(k b), the zero-input rest of the one-pole bias tracking.
        biasShift = solveBiasFixedPoint(biasShift, [this](T b) noexcept {
            T q;
            return gridCurrent(biasFeedback * b, q) - b;
        });
    }
    biasRest = biasShift;
    // Each zero-input sample also moves biasShift, so passes repeat until b stops changing, up to
    // kBiasSettlePasses.
    outputOffset -= processWithOffset(T(0));
    for (int pass = 0; pass < kBiasSettlePasses; ++pass) {
        if (biasShift == biasRest) {
            break;
        }
        biasRest = biasShift;
        outputOffset -= processWithOffset(T(0));
    }
}

template struct TriodeStage<float>;
template struct TriodeStage<double>;

} // namespace keltor
