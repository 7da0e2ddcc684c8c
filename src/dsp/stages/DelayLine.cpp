/*
 * Sizes the ring and its fade-in bookkeeping for a sample rate, and replaces the array only when
 * the power-of-two length changes.
 */
#include "dsp/stages/DelayLine.h"

#include "dsp/core/RoundHalfAwayFromZero.h"

#include <algorithm>
#include <bit>

namespace keltor {

template <typename T, std::size_t N>
void DelayLine<T, N>::allocate(T fs)
{
    const T samples = roundHalfAwayFromZero(maxDelaySeconds * fs);
    const uint64_t n = samples >= T(1) ? static_cast<uint64_t>(samples) : 0U;
    // A delay of zero to two samples gets a two-frame ring, and longer ones round up; for example,
    // 0.1 s at 48 kHz gives 4800 samples and an 8192-frame ring.
    const uint64_t ringLength = n < 3U ? 2U : std::bit_ceil(n);
    const bool hasRate = fs > T(0);
    maxDelaySamples = n;
    length = ringLength;
    // When fs is zero or negative, the fade length and its inverse stay 0 instead of dividing by
    // zero.
    fadeInLength = hasRate ? static_cast<T>(kFadeInSeconds) * fs : T(0);
    fadeInInverse = hasRate ? T(1) / static_cast<T>(kFadeInSeconds) / fs : T(0);
    // The cap lets the fill counter pass the longest delay plus the whole fade, so fadeInGain can
    // reach 1.
    fillCap = std::max(static_cast<T>(ringLength), static_cast<T>(n) + fadeInLength);
    if (ringLength == allocatedLength) {
        return;
    }
    allocatedLength = ringLength;
    mask = static_cast<uint32_t>(ringLength - 1U);
    // The ring is rewound before the new array arrives; make_unique<T[]> value-initialises it to
    // zeros.
    reset();
    buffer.reset();
    bufferLength = ringLength * N;
    buffer = std::make_unique<T[]>(static_cast<std::size_t>(bufferLength));
}

template class DelayLine<float, 1>;
template class DelayLine<double, 1>;
template class DelayLine<float, 4>;
template class DelayLine<double, 4>;
template class DelayLine<float, 8>;
template class DelayLine<double, 8>;

} // namespace keltor
