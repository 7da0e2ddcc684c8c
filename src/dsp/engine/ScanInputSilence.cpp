/*
 * Updates the silent bits of the run word in place from exact-zero scans of the input block.
 * Single-channel sources set or clear both bits from the one channel they read. The mixed sources
 * 2 and 3 only ever set each channel's own bit and never clear one.
 */
#include "dsp/engine/ScanInputSilence.h"

#include "dsp/engine/RunFlags.h"

namespace keltor {

namespace {

// Stops at the first non-zero sample.
template <typename T>
bool isSilent(const T* channel, int32_t count) noexcept
{
    for (int32_t i = 0; i < count; ++i) {
        if (channel[i] != T(0)) {
            return false;
        }
    }
    return true;
}

void setBits(uint64_t* runFlags, uint64_t bits, bool on) noexcept
{
    *runFlags = on ? (*runFlags | bits) : (*runFlags & ~bits);
}

} // namespace

template <typename T>
void scanInputSilence(uint64_t* runFlags, const T* const* channels, int32_t count, int32_t source) noexcept
{
    constexpr uint64_t both = RunFlags::InputSilent;
    // With both bits already set there is nothing to learn, so no channel is scanned.
    if ((*runFlags & both) == both) {
        return;
    }
    const bool mixed = source == 2 || source == 3;
    if (!mixed) {
        // Any other value reads channel 0, as the input stage does.
        const int32_t channel = source == 1 ? 1 : 0;
        const uint64_t own = channel == 0 ? RunFlags::Channel0Silent : RunFlags::Channel1Silent;
        if ((*runFlags & own) != 0) {
            *runFlags |= both;
            return;
        }
        // Any non-zero sample clears both bits, even a bit the host set for the channel that is
        // not read.
        setBits(runFlags, both, isSilent(channels[channel], count));
        return;
    }
    // Only unmarked channels are scanned, so a bit set earlier stays set.
    if ((*runFlags & RunFlags::Channel0Silent) == 0 && isSilent(channels[0], count)) {
        *runFlags |= RunFlags::Channel0Silent;
    }
    if ((*runFlags & RunFlags::Channel1Silent) == 0 && isSilent(channels[1], count)) {
        *runFlags |= RunFlags::Channel1Silent;
    }
}

template void scanInputSilence<float>(uint64_t*, const float* const*, int32_t, int32_t) noexcept;
template void scanInputSilence<double>(uint64_t*, const double* const*, int32_t, int32_t) noexcept;

} // namespace keltor
