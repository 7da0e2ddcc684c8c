#include "dsp/stages/CabinetSimulator.h"

namespace keltor {

template <typename T>
void CabinetSimulator<T>::selectType(int32_t type, T postRate) noexcept
{
    if (type != kLoadedType) {
        disable();
        return;
    }
    hold = 0;
    counter = 0;
    enabled = true;
    if (!idle) {
        reset();
    }
}

template <typename T>
void CabinetSimulator<T>::disable() noexcept
{
    enabled = false;
}

template <typename T>
void CabinetSimulator<T>::designLowPass(T postRate) noexcept
{
    if (!idle) {
        reset();
    }
}

template <typename T>
void CabinetSimulator<T>::allocateBuffers(uint64_t maxBlock)
{
    blockSamples = maxBlock;
}

template <typename T>
void CabinetSimulator<T>::freeBuffers() noexcept
{
    blockSamples = 0;
}

template <typename T>
void CabinetSimulator<T>::reset() noexcept
{
    idle = true;
    counter = 0;
}

template <typename T>
bool CabinetSimulator<T>::process(T* buffer, int32_t count, bool idleIn) noexcept
{
    if (!enabled) {
        if (!idle) {
            reset();
        }
        return idleIn;
    }
    if (!idleIn) {
        idle = false;
        counter = 0;
    } else if (idle) {
        return true;
    }
    if (idleIn) {
        counter += count > 0 ? count : 0;
        if (counter >= hold) {
            idle = true;
        }
    }
    return false;
}

template class CabinetSimulator<float>;
template class CabinetSimulator<double>;

} // namespace keltor
