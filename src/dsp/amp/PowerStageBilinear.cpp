/*
 * Computes the prewarped bilinear scale K that dampedBilinearNetwork uses.
 */
#include "dsp/amp/PowerStageBilinear.h"

#include <numbers>

namespace keltor {

double bilinearScale(double prewarpHz, double fs) noexcept
{
    if (!(fs > 0.0) || !std::isfinite(fs)) {
        return 0.0;
    }
    // The cap keeps w/(2*fs) at or below 0.48*pi, short of tan's pole.
    const double w = std::fmin(2.0 * std::numbers::pi * prewarpHz, 0.96 * std::numbers::pi * fs);
    return w / std::tan(w / (2.0 * fs));
}

} // namespace keltor
