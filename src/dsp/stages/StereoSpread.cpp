#include "dsp/stages/StereoSpread.h"

#include "dsp/stages/StageFilterDesign.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace keltor {

namespace {

// Fourth-order Butterworth high-pass as two sections: 1/Q = 2·cos 67.5°, 2·cos 22.5°.
constexpr double kHighPassInverseQ[] = {0.7653668647301796, 1.8477590650225735};

} // namespace

template <typename T>
void StereoSpread<T>::setSampleRate(T fs)
{
    rate = fs;
    line.allocate(fs);
    holdLength = static_cast<int32_t>(line.allocatedLength);
    silentCount = 0;
    if (fs > T(0)) {
        delaySamples = static_cast<int32_t>(std::trunc(fs * delaySeconds));
    }
    const double hz = static_cast<double>(fs);
    stagefilters::assign(lowPass, stagefilters::firstOrderLowPass(static_cast<double>(lowPassHz), hz));
    for (std::size_t k = 0; k < highPass.size(); ++k) {
        stagefilters::assign(highPass[k],
                             stagefilters::secondOrderHighPass(static_cast<double>(highPassHz), kHighPassInverseQ[k], hz));
    }
    enterSilence();
}

template <typename T>
void StereoSpread<T>::enterSilence() noexcept
{
    if (!silent) {
        silent = true;
        silentCount = 0;
        reset();
    }
}

template <typename T>
void StereoSpread<T>::reset() noexcept
{
    lowPass.clear();
    for (BiquadSection<T>& section : highPass) {
        section.clear();
    }
    line.reset();
}

template <typename T>
bool StereoSpread<T>::process(T* right, T* left, int32_t count, bool inputSilent) noexcept
{
    const bool quiet = !stereoizerOn || inputSilent;
    if ((quiet && silent) || line.allocatedLength == 0) {
        if (count > 0 && right != left) {
            std::copy(left, left + count, right);
        }
        return inputSilent;
    }
    const T delay = static_cast<T>(delaySamples);
    const auto tap = static_cast<uint32_t>(delaySamples);
    // The filters, the gain and the ring's position are copied for the block, so that the
    // writes to the channels and the ring leave them in registers; they go back after it.
    FirstOrderSection<T> low = lowPass;
    std::array<BiquadSection<T>, 2> high = highPass;
    typename DelayLine<T, 1>::Cursor ring = line.cursor();
    T maxReadDelay = line.maxReadDelay;
    const T sideGain = amount;
    for (int32_t i = 0; i < count; ++i) {
        const T x = left[i];
        maxReadDelay = std::max(delay, maxReadDelay);
        const T r = ring.fadeInGain(maxReadDelay) * ring.read(tap, 0);
        const T y = high[1].process(high[0].process(low.process(r)));
        // Only finite values enter the line, so a bad sample cannot stay in the ring.
        const bool finite = std::abs(x) <= std::numeric_limits<T>::max();
        ring.write(quiet || !finite ? T(0) : x);
        const T s = sideGain * y;
        right[i] = x - s;
        left[i] = x + s;
    }
    lowPass = low;
    highPass = high;
    line.store(ring);
    line.maxReadDelay = maxReadDelay;
    if (!quiet) {
        silent = false;
        silentCount = 0;
        return false;
    }
    silentCount += std::max(count, 0);
    if (silentCount >= holdLength) {
        silent = true;
        reset();
    }
    return false;
}

template class StereoSpread<float>;
template class StereoSpread<double>;

} // namespace keltor
