#include "dsp/stages/StereoSpread.h"

#include <algorithm>

namespace keltor {

template <typename T>
void StereoSpread<T>::setSampleRate(T fs) noexcept
{
    rate = fs;
    silentCount = 0;
    enterSilence();
}

template <typename T>
void StereoSpread<T>::enterSilence() noexcept
{
    if (!silent) {
        silent = true;
        silentCount = 0;
    }
}

template <typename T>
bool StereoSpread<T>::process(T* right, T* left, int32_t count, bool inputSilent) noexcept
{
    if (count > 0 && right != left) {
        std::copy(left, left + count, right);
    }
    const bool quiet = !stereoizerOn || inputSilent;
    if (quiet && silent) {
        return inputSilent;
    }
    if (!quiet) {
        silent = false;
        silentCount = 0;
        return false;
    }
    silentCount += count > 0 ? count : 0;
    if (silentCount >= holdLength) {
        enterSilence();
    }
    return false;
}

template class StereoSpread<float>;
template class StereoSpread<double>;

} // namespace keltor
