#include "dsp/stages/RoomAmbience.h"

namespace keltor {

template <typename T>
void RoomAmbience<T>::init(const RoomConfig<T>& roomConfig, T level10) noexcept
{
    config = roomConfig;
    baseLevel = level10;
    level = OneLaneRamp<T>{};
    level.length = 1;
    enabled = false;
    silent = true;
    holdLength = 0;
    silentCount = 0;
}

template <typename T>
void RoomAmbience<T>::setSampleRate(T fs) noexcept
{
    silentCount = 0;
    level.setLength(static_cast<T>(kLevelGlideSeconds * static_cast<double>(fs)));
}

template <typename T>
void RoomAmbience<T>::setLevel(T amount) noexcept
{
    level.setTarget(baseLevel * amount);
    enabled = amount != T(0);
}

template <typename T>
void RoomAmbience<T>::haltLevel() noexcept
{
    level.halt();
}

template <typename T>
void RoomAmbience<T>::snapLevel() noexcept
{
    level.land();
}

template <typename T>
void RoomAmbience<T>::enterSilence() noexcept
{
    if (!silent) {
        silent = true;
        silentCount = 0;
    }
}

template <typename T>
bool RoomAmbience<T>::processMono(T* block, int32_t count, bool inputSilent) noexcept
{
    return run(count, inputSilent);
}

template <typename T>
bool RoomAmbience<T>::processStereo(T* left, T* right, const T* input, int32_t count, bool inputSilent) noexcept
{
    return run(count, inputSilent);
}

template <typename T>
bool RoomAmbience<T>::run(int32_t count, bool inputSilent) noexcept
{
    const bool quiet = !enabled || inputSilent;
    if (quiet && silent) {
        return inputSilent;
    }
    for (int32_t i = 0; i < count; ++i) {
        level.advance();
    }
    if (!quiet) {
        silent = false;
        silentCount = 0;
        return false;
    }
    silentCount += count > 0 ? count : 0;
    if (silentCount >= holdLength) {
        enterSilence();
        snapLevel();
    }
    return false;
}

template class RoomAmbience<float>;
template class RoomAmbience<double>;

} // namespace keltor
