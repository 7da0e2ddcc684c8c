// Level detectors of the noise gate. A detector maps the rectified input above its
// threshold to d = clamp(slope·|x| − slope·threshold, 0, 1) (0 up to the threshold, 1 at
// threshold + 1/slope) and smooths it asymmetrically: the envelope is pulled towards up to
// three times d while the level rises and towards as little as −0.5·d while it falls, so
// it opens faster than a plain one-pole and also closes faster. The band gain is
// min(envelope, 1).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace keltor {

namespace gatedetail {

// One envelope step for the clamped level d.
template <typename T>
T followEnvelope(T& envelope, T coefficient, T d) noexcept
{
    constexpr T floor = T(-0.75);
    const T t = std::max(d - envelope, floor);
    envelope += coefficient * ((T(2) * t + T(1)) * d - envelope);
    return std::min(envelope, T(1));
}

// clamp(v, 0, 1), with 0 for a value that is not a number.
template <typename T>
T unitClamp(T v) noexcept
{
    return v > T(0) ? std::min(v, T(1)) : T(0);
}

} // namespace gatedetail

// One band. `offset` is kept equal to slope × threshold.
template <typename T>
struct GateDetector {
    T slope = T(0);
    T envelope = T(0);
    T threshold = T(0);
    T coefficient = T(0);
    T offset = T(0);

    void setSlope(T value) noexcept
    {
        slope = value;
        offset = slope * threshold;
    }

    void setThreshold(T value) noexcept
    {
        threshold = value;
        offset = slope * threshold;
    }

    // The band gain for one input sample.
    T gain(T x) noexcept
    {
        return gatedetail::followEnvelope(envelope, coefficient, gatedetail::unitClamp(slope * std::abs(x) - offset));
    }
};

// The crossover's bands side by side, one lane per band (lanes 0 low, 1 mid, 2 high, 3
// spare). `offset` is −threshold × thresholdScale and is added.
template <typename T>
struct GateLaneDetector {
    static constexpr std::size_t kLanes = 4;
    using Lanes = std::array<T, kLanes>;

    Lanes envelope{};
    Lanes slope{};
    Lanes coefficient{};
    Lanes offset{};
    Lanes thresholdScale{};

    // One gain per lane for one input value per lane; the new envelopes are kept.
    Lanes laneGains(const Lanes& x) noexcept
    {
        Lanes gains{};
        for (std::size_t k = 0; k < kLanes; ++k) {
            const T d = gatedetail::unitClamp(slope[k] * std::abs(x[k]) + offset[k]);
            gains[k] = gatedetail::followEnvelope(envelope[k], coefficient[k], d);
        }
        return gains;
    }
};

} // namespace keltor
