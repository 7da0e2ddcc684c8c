// Closed forms of the damped bilinear transform (damping 0.001) for networks of
// order 2, 3 and 4, written directly as integrator gains and taps. The transfer
// function is K*(b0 + b1*s + ... + bn*s^n) / (1 + a1*s + ... + an*s^n); lanes are
// the n gains c0..c(n-1), then the taps over u, s0, s1, ... of an integrator network
// (see DampedBilinear.h for the network's polynomials).
//
// Orders 2 and 3 are the exact damped bilinear image. The order-4 form keeps the
// voicing of the original preamp: in P0 and in the numerator of the tap over s0 the
// terms 0.002*a2*w^2*t and 0.002*b2*w^2*t of the exact image are replaced by
// 2.004006*a2*t^2 and 2.004006*b2*t^2 (a relative change of about 1e-5 in P0 at the
// volume networks' coefficients).
#pragma once

#include "dsp/networks/DesignRate.h"
#include "dsp/networks/TransferFunction.h"

#include <array>

namespace keltor {

// Order 2, b0 = 0: gains c0, c1, taps over u and s0.
std::array<double, 4> dampedBilinearOrder2(const TransferFunction<double, 2>& h, double gain,
                                           const Prewarp& warp) noexcept;

// Order 3, b0 = 0: gains c0..c2, taps over u, s0, s1.
std::array<double, 6> dampedBilinearOrder3(const TransferFunction<double, 3>& h, double gain,
                                           const Prewarp& warp) noexcept;

// Order 3 with a constant term b0: gains c0..c2, taps over u, s0, s1 and s2.
std::array<double, 7> dampedBilinearOrder3WithDc(const TransferFunction<double, 3>& h, double gain,
                                                 const Prewarp& warp) noexcept;

// Order 4, b0 = 0: gains c0..c3, taps over u, s0, s1, s2.
std::array<double, 8> dampedBilinearOrder4(const TransferFunction<double, 4>& h, double gain,
                                           const Prewarp& warp) noexcept;

} // namespace keltor
