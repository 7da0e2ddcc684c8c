// The coefficient lanes of an integrator network and their glide to new targets.
//
// Lanes 0..Order-1 are the integrator gains g_i, the rest the output taps, each output's
// taps over (u, s0, s1, ...). The network's polynomial coefficients are not the lanes but
// their products: the running products of the gains, G_i = g0 * ... * g_i, weight the
// feedback sum, and a tap on state i is weighted by t * G_i. A glide moves those weights in
// straight lines and derives the lanes from them each sample. A straight line in the lanes
// themselves bends in the weights, and between two stable designs of a network with a pole
// near z = -1 it passes through unstable networks; the straight line in the weights keeps
// the poles between those of its two ends. Where a weight is 0 or changes sign on the way
// there are no lanes to derive, and that glide moves the lanes in straight lines instead.
#pragma once

#include "dsp/core/FloatBits.h"
#include "dsp/core/RampLength.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace keltor {

// The straight path from one lane set to another through the network's weights.
template <typename T, std::size_t N, std::size_t Order, std::size_t Outputs>
class NetworkGlidePath {
public:
    static constexpr std::size_t kTapsPerOutput = (N - Order) / Outputs;

    NetworkGlidePath() = default;

    NetworkGlidePath(const std::array<T, N>& from, const std::array<T, N>& to) noexcept
    {
        std::array<T, N> first = from;
        std::array<T, N> last = to;
        throughWeights = toWeights(first) && toWeights(last);
        for (std::size_t i = 0; i < Order; ++i) {
            throughWeights = throughWeights && sameSign(first[i], last[i]);
        }
        if (!throughWeights) {
            first = from;
            last = to;
        }
        start = first;
        for (std::size_t i = 0; i < N; ++i) {
            change[i] = last[i] - first[i];
        }
    }

    // The lanes at a fraction of the way (0 at the start, 1 at the end).
    void lanesAt(T fraction, std::array<T, N>& lanes) const noexcept
    {
        for (std::size_t i = 0; i < N; ++i) {
            lanes[i] = start[i] + fraction * change[i];
        }
        if (throughWeights) {
            fromWeights(lanes);
        }
    }

private:
    // Lane index of the state a tap reads, or Order for a tap on u.
    static constexpr std::size_t tappedState(std::size_t lane) noexcept
    {
        const std::size_t position = (lane - Order) % kTapsPerOutput;
        return position == 0 ? Order : position - 1;
    }

    static bool sameSign(T a, T b) noexcept { return (a > T(0) && b > T(0)) || (a < T(0) && b < T(0)); }

    // Lanes to weights in place; false when a gain product is 0 or not a finite number.
    static bool toWeights(std::array<T, N>& lanes) noexcept
    {
        T product = T(1);
        for (std::size_t i = 0; i < Order; ++i) {
            product *= lanes[i];
            if (!(std::fabs(product) > T(0) && std::fabs(product) < std::numeric_limits<T>::infinity())) {
                return false;
            }
            lanes[i] = product;
        }
        for (std::size_t lane = Order; lane < N; ++lane) {
            const std::size_t state = tappedState(lane);
            if (state < Order) {
                lanes[lane] *= lanes[state];
            }
        }
        return true;
    }

    // Weights to lanes in place.
    static void fromWeights(std::array<T, N>& weights) noexcept
    {
        for (std::size_t lane = Order; lane < N; ++lane) {
            const std::size_t state = tappedState(lane);
            if (state < Order) {
                weights[lane] /= weights[state];
            }
        }
        for (std::size_t i = Order - 1; i >= 1; --i) {
            weights[i] /= weights[i - 1];
        }
    }

    std::array<T, N> start{};
    std::array<T, N> change{};
    bool throughWeights = false;
};

template <typename T, std::size_t N, std::size_t Order, std::size_t Outputs = 1>
class NetworkGlide {
public:
    using Path = NetworkGlidePath<T, N, Order, Outputs>;

    std::array<T, N> current{};
    std::array<T, N> target{};
    std::array<int32_t, N> length{};
    // Counts the landings outside `advance` (snap, land, a new length): with `isBusy` it
    // tells the network that its lanes moved.
    uint32_t landings = 0;

    // New targets for all lanes: a full-length glide from where the lanes stand, or no glide
    // when they are already there. Without a length the lanes land at once.
    void setTargets(const std::array<T, N>& values) noexcept
    {
        target = values;
        busy = false;
        for (std::size_t i = 0; i < N; ++i) {
            busy = busy || current[i] < values[i] || current[i] > values[i];
        }
        counter = 0;
        if (!busy) {
            return;
        }
        if (length[0] <= 0) {
            land();
            return;
        }
        path = Path(current, target);
    }

    void setTargets(const T* values) noexcept
    {
        std::array<T, N> lanes;
        for (std::size_t i = 0; i < N; ++i) {
            lanes[i] = values[i];
        }
        setTargets(lanes);
    }

    // The same length for every lane; a glide in flight lands on its targets.
    void setLength(RampLength<T> rampLength) noexcept
    {
        length.fill(rampLength.length);
        inverseLength = rampLength.inverse;
        snap();
    }

    void snap() noexcept
    {
        if (busy) {
            land();
        }
    }

    // Puts every lane on its target.
    void land() noexcept
    {
        current = target;
        busy = false;
        counter = 0;
        ++landings;
    }

    bool isBusy() const noexcept { return busy; }

    // A glide to exactly these targets has started and not yet moved: setting them again
    // would build the same glide from the same lanes.
    bool hasJustStartedTowards(const std::array<T, N>& values) const noexcept
    {
        if (!busy || counter != 0) {
            return false;
        }
        for (std::size_t i = 0; i < N; ++i) {
            if (!sameBits(target[i], values[i])) {
                return false;
            }
        }
        return true;
    }

    void advance() noexcept
    {
        if (!busy) {
            return;
        }
        if (++counter >= length[0]) {
            current = target;
            busy = false;
            counter = 0;
            return;
        }
        path.lanesAt(static_cast<T>(counter) * inverseLength, current);
    }

private:
    Path path;
    T inverseLength = T(0);
    int32_t counter = 0;
    bool busy = false;
};

} // namespace keltor
