/*
 * Settles one phase-inverter half at zero input.
 */
#include "dsp/amp/PhaseInverterHalf.h"

#include "dsp/amp/BiasSettling.h"

namespace keltor {

template <typename T>
void PhaseInverterHalf<T>::settleAtZeroInput() noexcept
{
    biasShift = biasRest;
    // The fixed-point solve runs only when tracking is partial. It finds the bias b that
    // reproduces itself through the grid current at input biasFeedback*b.
    if (biasTrack > T(0) && biasTrack < T(1)) {
        biasShift = solveBiasFixedPoint(biasShift, [this](T b) noexcept {
            T q;
            return gridCurrent(biasFeedback * b, q) - b;
        });
        biasRest = biasShift;
    }
    // process(0, 0) already includes outputOffset, so subtracting its result cancels the residual
    // output. The call also takes one bias step.
    outputOffset -= process(T(0), T(0));
    // The loop stops once a pass leaves the bias unchanged, or after kBiasSettlePasses passes.
    for (int pass = 0; pass < kBiasSettlePasses; ++pass) {
        if (biasShift == biasRest) {
            break;
        }
        biasRest = biasShift;
        // Curves at zero input with the current bias, then one bias step.
        const T b = biasShift;
        const T v = biasFeedback * b;
        T r;
        const T c0 = valveCurveStep(*this, v, r);
        biasShift = b + (r - b) * biasTrack;
        outputOffset = -c0;
    }
}

template struct PhaseInverterHalf<float>;
template struct PhaseInverterHalf<double>;

} // namespace keltor
