#include "dsp/stages/NoiseGateStage.h"

namespace keltor {

template <typename T>
NoiseGateStage<T>::NoiseGateStage() noexcept
{
    strength.length = 1;
}

template <typename T>
void NoiseGateStage<T>::setSampleRate(T fs) noexcept
{
    strength.setLength(static_cast<T>(kStrengthGlideSeconds * static_cast<double>(fs)));
    enterSilence();
}

template <typename T>
void NoiseGateStage<T>::setMode(GateMode m, T fs) noexcept
{
    mode = m;
    enabled = true;
}

template <typename T>
void NoiseGateStage<T>::disable() noexcept
{
    enabled = false;
}

template <typename T>
void NoiseGateStage<T>::setThreshold(T gain) noexcept
{
    if (enabled) {
        threshold = gain;
    }
}

template <typename T>
void NoiseGateStage<T>::setStrength(T value) noexcept
{
    if (enabled) {
        strength.setTarget(value);
    } else {
        strength.target = value;
        strength.land();
    }
}

template <typename T>
void NoiseGateStage<T>::haltStrength() noexcept
{
    strength.halt();
}

template <typename T>
void NoiseGateStage<T>::snapStrength() noexcept
{
    strength.land();
}

template <typename T>
void NoiseGateStage<T>::enterSilence() noexcept
{
    if (!silent) {
        silent = true;
        silentCount = 0;
    }
}

template <typename T>
bool NoiseGateStage<T>::process(T* block, int32_t count, bool inputSilent) noexcept
{
    if (!enabled) {
        enterSilence();
        return inputSilent;
    }
    if (inputSilent && silent) {
        return true;
    }
    for (int32_t i = 0; i < count; ++i) {
        strength.advance();
    }
    if (!inputSilent) {
        silent = false;
        silentCount = 0;
        return false;
    }
    silentCount += count > 0 ? count : 0;
    if (silentCount >= holdLength) {
        silent = true;
        snapStrength();
    }
    return false;
}

template class NoiseGateStage<float>;
template class NoiseGateStage<double>;

} // namespace keltor
