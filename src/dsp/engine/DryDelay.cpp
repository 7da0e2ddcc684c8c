/*
 * Keeps the last kCapacity samples of two channels in ring buffers that share one write position.
 * write only records the input; delay records each sample and then reads the one `delay` samples
 * behind, so both calls keep the two lines in step. The constructor sizes the lines and must run
 * before either call.
 */
#include "dsp/engine/DryDelay.h"

#include <algorithm>

namespace keltor {

template <typename T>
DryDelay<T>::DryDelay()
{
    for (std::vector<T>& line : lines) {
        line.assign(kCapacity, T(0));
    }
}

template <typename T>
void DryDelay<T>::write(const T* in0, const T* in1, int32_t count) noexcept
{
    // Only the last kCapacity samples can ever be read.
    const int32_t skipped = std::max(count - kCapacity, 0);
    // Skipping 904 of 5000 samples still puts the last 4096 into the slots a full write would have
    // used.
    position += static_cast<uint32_t>(skipped);
    const T* right = in1 != nullptr ? in1 : in0;
    for (int32_t i = skipped; i < count; ++i) {
        lines[0][position & kMask] = in0[i];
        lines[1][position & kMask] = right[i];
        ++position;
    }
}

template <typename T>
void DryDelay<T>::delay(const T* in0, const T* in1, T* out0, T* out1, int32_t count, int32_t delay) noexcept
{
    const auto back = static_cast<uint32_t>(std::clamp(delay, 0, kCapacity - 1));
    const T* right = in1 != nullptr ? in1 : in0;
    for (int32_t i = 0; i < count; ++i) {
        // Both inputs are read before either output is written (the buffers may be shared).
        const T left = in0[i];
        const T second = right[i];
        lines[0][position & kMask] = left;
        lines[1][position & kMask] = second;
        // Unsigned wrap-around does no harm because 2^32 is a multiple of 4096: position 10 with
        // back 100 reads slot 4006.
        const uint32_t read = (position - back) & kMask;
        out0[i] = lines[0][read];
        if (out1 != nullptr) {
            out1[i] = lines[1][read];
        }
        ++position;
    }
}

template <typename T>
void DryDelay<T>::clear() noexcept
{
    for (std::vector<T>& line : lines) {
        std::fill(line.begin(), line.end(), T(0));
    }
}

template class DryDelay<float>;
template class DryDelay<double>;

} // namespace keltor
