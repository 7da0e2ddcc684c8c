/*
 * Turns low-order transfer functions into integrator-network lanes using closed-form damped
 * bilinear formulas, all in double. A full denominator image d0 and descending partial sums p0,
 * p1, ... are built from the warp's w and t. Each gain is 2*t times a ratio of consecutive sums,
 * and each tap divides its numerator sum by the same sum as the matching gain. h.a[0] is never
 * read: every formula assumes the a0 = 1 that normalisedTransfer produces. The order-3 form with a
 * DC term is the base, and the plain order-3 form trims it.
 */
#include "dsp/networks/LowOrderBilinear.h"

namespace keltor {

// With 1/s = alpha + beta*q (alpha = 1.001*t/w, beta = 2*t/w) the powers of 1.001 and
// 0.999 below are those of (1 + r) and (1 - r) for r = 0.001.

std::array<double, 4> dampedBilinearOrder2(const TransferFunction<double, 2>& h, double gain,
                                           const Prewarp& warp) noexcept
{
    const double w = warp.w;
    const double t = warp.t;
    const auto& a = h.a;
    const auto& b = h.b;
    // d0 divides the first gain and the tap over u. p0 divides the last gain and the tap over s0,
    // so both share one denominator.
    const double d0 = a[2] * w * w + 1.001 * a[1] * w * t + 1.002001 * t * t;
    const double p0 = a[1] * w + 0.002 * t;
    return {
        -2.0 * t * p0 / d0,
        2.0 * t / p0,
        gain * (b[2] * w * w - 0.999 * b[1] * w * t) / d0,
        -gain * b[1] * w / p0,
    };
}

namespace {

// These are the denominator sums shared by both order-3 forms. d0 is the whole image, and p0 and
// p1 divide the second and third gains and the taps over s0 and s1.
struct Order3Terms {
    double d0;
    double p0;
    double p1;
};

Order3Terms order3Terms(const std::array<double, 4>& a, double w, double t) noexcept
{
    return {
        a[3] * w * w * w + 1.001 * a[2] * w * w * t + 1.002001 * a[1] * w * t * t + 1.003003001 * t * t * t,
        a[2] * w * w + 0.002 * a[1] * w * t + 1.000003 * t * t,
        a[1] * w + 1.003 * t,
    };
}

} // namespace

std::array<double, 7> dampedBilinearOrder3WithDc(const TransferFunction<double, 3>& h, double gain,
                                                 const Prewarp& warp) noexcept
{
    const double w = warp.w;
    const double t = warp.t;
    const auto& b = h.b;
    // Computing the sums once keeps the gains of both order-3 forms identical.
    const Order3Terms p = order3Terms(h.a, w, t);
    // The last tap, -gain*b0, has no divisor. It is the constant path over s2.
    return {
        -2.0 * t * p.p0 / p.d0,
        2.0 * t * p.p1 / p.p0,
        2.0 * t / p.p1,
        gain *
            (b[3] * w * w * w - 0.999 * b[2] * w * w * t + 0.998001 * b[1] * w * t * t -
             0.997002999 * b[0] * t * t * t) /
            p.d0,
        -gain * (b[2] * w * w + 0.002 * b[1] * w * t + 1.000003 * b[0] * t * t) / p.p0,
        -gain * (b[1] * w + 1.003 * b[0] * t) / p.p1,
        -gain * b[0],
    };
}

std::array<double, 6> dampedBilinearOrder3(const TransferFunction<double, 3>& h, double gain,
                                           const Prewarp& warp) noexcept
{
    // Reuses the DC form and drops lanes[6]. With b0 = 0, as this form requires, every b0 term in
    // the kept taps is zero, so nothing else changes.
    const auto lanes = dampedBilinearOrder3WithDc(h, gain, warp);
    return {lanes[0], lanes[1], lanes[2], lanes[3], lanes[4], lanes[5]};
}

std::array<double, 8> dampedBilinearOrder4(const TransferFunction<double, 4>& h, double gain,
                                           const Prewarp& warp) noexcept
{
    const double w = warp.w;
    const double t = warp.t;
    const auto& a = h.a;
    const auto& b = h.b;
    // The powers are precomputed because d0, p0 and p1 each reuse them several times.
    const double w2 = w * w;
    const double w3 = w2 * w;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double d0 = a[4] * w2 * w2 + 1.001 * a[3] * w3 * t + 1.002001 * a[2] * w2 * t2 + 1.003003001 * a[1] * w * t3 +
                      1.004006004001 * t2 * t2;
    // These sums follow the header's order-4 voicing, not the exact image, so they cannot be taken
    // from order3Terms.
    const double p2 = a[1] * w + 2.004 * t;
    const double p1 = a[2] * w2 + 1.003 * a[1] * w * t + 2.004006 * t2;
    const double p0 = a[3] * w3 + 2.004006 * a[2] * t2 + 1.000003 * a[1] * w * t2 + 0.004000004 * t3;
    return {
        -2.0 * t * p0 / d0,
        2.0 * t * p1 / p0,
        2.0 * t * p2 / p1,
        2.0 * t / p2,
        gain * (b[4] * w2 * w2 - 0.999 * b[3] * w3 * t + 0.998001 * b[2] * w2 * t2 - 0.997002999 * b[1] * w * t3) / d0,
        -gain * (b[3] * w3 + 2.004006 * b[2] * t2 + 1.000003 * b[1] * w * t2) / p0,
        -gain * (b[2] * w2 + 1.003 * b[1] * w * t) / p1,
        -gain * b[1] * w / p2,
    };
}

} // namespace keltor
