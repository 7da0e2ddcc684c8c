// Stability of an integrator network's gain lanes, and a glide that never passes through
// a network that runs away. A network whose poles sit just inside z = -1 can be unstable
// on the straight line between two stable lane sets; such a change is taken at once.
#pragma once

#include "dsp/amp/IntegratorNetwork.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace keltor {

// True when every pole of the network with the given gains lies strictly inside the circle
// of the given radius. The state matrix is found by running the update on unit states; its
// characteristic polynomial (Faddeev-LeVerrier), scaled to that circle, then passes the
// Schur-Cohn test.
template <std::size_t Order>
bool integratorPolesLieWithin(const std::array<double, Order>& g, double radius) noexcept
{
    using Matrix = std::array<std::array<double, Order>, Order>;
    Matrix a{};
    for (std::size_t k = 0; k < Order; ++k) {
        std::array<double, Order> s{};
        s[k] = 1.0;
        for (std::size_t i = Order - 1; i >= 1; --i) {
            s[i] += g[i] * s[i - 1];
        }
        double u = 0.0;
        for (const double v : s) {
            u += v;
        }
        s[0] += g[0] * u;
        for (std::size_t i = 0; i < Order; ++i) {
            a[i][k] = s[i];
        }
    }

    // p(z) = z^n + c[n-1] z^(n-1) + ... + c[0], with c[n] = 1.
    std::array<double, Order + 1> c{};
    c[Order] = 1.0;
    Matrix m{};
    for (std::size_t k = 1; k <= Order; ++k) {
        Matrix next{};
        for (std::size_t i = 0; i < Order; ++i) {
            for (std::size_t j = 0; j < Order; ++j) {
                double sum = 0.0;
                for (std::size_t l = 0; l < Order; ++l) {
                    sum += a[i][l] * m[l][j];
                }
                next[i][j] = sum + (i == j ? c[Order - k + 1] : 0.0);
            }
        }
        m = next;
        double trace = 0.0;
        for (std::size_t i = 0; i < Order; ++i) {
            for (std::size_t l = 0; l < Order; ++l) {
                trace += a[i][l] * m[l][i];
            }
        }
        c[Order - k] = -trace / static_cast<double>(k);
    }

    double scale = 1.0;
    for (std::size_t i = 0; i <= Order; ++i) {
        c[i] *= scale;
        scale *= radius;
    }

    // Schur-Cohn step-down: all roots inside iff |c0| < |cn| and the reduced
    // polynomial (cn p(z) - c0 p*(z)) / z has all its roots inside.
    for (std::size_t n = Order; n >= 1; --n) {
        const double lead = c[n];
        const double last = c[0];
        if (!(std::fabs(last) < std::fabs(lead))) {
            return false;
        }
        std::array<double, Order + 1> reduced{};
        for (std::size_t i = 1; i <= n; ++i) {
            reduced[i - 1] = lead * c[i] - last * c[n - i];
        }
        c = reduced;
    }
    return true;
}

// A glide may pass through networks slightly outside the unit circle: their growth over
// one glide stays below this factor. Stronger growth, or the same small one on glide after
// glide, would run away, so such a change is taken at once; the network carries its
// signal history over either way. Glides are kept wherever they are safe: a jump changes
// the response in one sample.
inline constexpr double kGlideGrowthLimit = 4.0;

// True when the network's growth stays bounded all along its glide from `from` to `to` over
// `length` samples (the path the network's coefficients take), tested at the eighths of
// the way.
template <typename T, std::size_t N, std::size_t Order>
bool glideIsSafe(const std::array<T, N>& from, const std::array<T, N>& to, int32_t length) noexcept
{
    const double radius = std::pow(kGlideGrowthLimit, 1.0 / static_cast<double>(length > 0 ? length : 1));
    std::array<double, N> a{};
    std::array<double, N> b{};
    for (std::size_t i = 0; i < N; ++i) {
        a[i] = static_cast<double>(from[i]);
        b[i] = static_cast<double>(to[i]);
    }
    const NetworkGlidePath<double, N, Order, 1> path(a, b);
    constexpr int kPoints = 8;
    std::array<double, N> lanes{};
    for (int p = 1; p < kPoints; ++p) {
        path.lanesAt(static_cast<double>(p) / kPoints, lanes);
        std::array<double, Order> g{};
        for (std::size_t i = 0; i < Order; ++i) {
            g[i] = lanes[i];
        }
        if (!integratorPolesLieWithin(g, radius)) {
            return false;
        }
    }
    return true;
}

// New lanes for a network: a glide from where the lanes stand when that glide is safe,
// else the new lanes at once. Only a glide that starts is tested (new targets the lanes
// already hold, or a network without a glide length, land at once; the glide that has
// just started towards the same lanes was tested when it started), and none when
// `landsBeforeNextSample` says the glide will be finished before it runs: the lanes end
// on the same targets either way.
template <typename T, std::size_t N, std::size_t Order>
void glideOrJump(IntegratorNetwork<T, N, Order, 1>& network, const std::array<T, N>& lanes,
                 bool landsBeforeNextSample = false) noexcept
{
    auto& glide = network.coefficients;
    if (glide.hasJustStartedTowards(lanes)) {
        return;
    }
    glide.setTargets(lanes);
    if (landsBeforeNextSample || !glide.isBusy()) {
        return;
    }
    // setTargets leaves the lanes where they stand while a glide starts.
    if (!glideIsSafe<T, N, Order>(glide.current, lanes, glide.length[0])) {
        glide.snap();
    }
}

} // namespace keltor
