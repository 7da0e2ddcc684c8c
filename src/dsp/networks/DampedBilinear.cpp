/*
 * Fixes the order of the damped bilinear design at 5 or 6 in compiled functions. Order 5 also
 * fixes the volume-network prewarp and damping, while order 6 takes them from its caller.
 */
#include "dsp/networks/DampedBilinear.h"

namespace keltor {

std::array<double, 10> dampedBilinear5(const TransferFunction<double, 5>& h, double fs, double tapScale) noexcept
{
    return dampedBilinear<5>(h, fs, kVolumeNetworkPrewarp, kVolumeNetworkDamping, tapScale);
}

std::array<double, 12> dampedBilinear6(const TransferFunction<double, 6>& h, double fs, double fp, double tapScale,
                                       double r) noexcept
{
    return dampedBilinear<6>(h, fs, fp, r, tapScale);
}

DampedBilinearTerms<6> dampedBilinearTerms6(const std::array<double, 7>& a, double fs, double fp, double r) noexcept
{
    return dampedBilinearTerms<6>(a, fs, fp, r);
}

} // namespace keltor
