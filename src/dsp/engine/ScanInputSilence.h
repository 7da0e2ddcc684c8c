// Marks which input channels of a block are silent (every sample exactly 0), in the
// processor's run word: bit 0 channel 0, bit 1 channel 1. For the sources that read one
// channel ("Left", "Right") both bits follow that channel; for the mixed sources
// ("Avg L+R", "Sum L+R") each bit stands for its own channel. Channels already marked
// silent by the host are not scanned.
#pragma once

#include <cstdint>

namespace keltor {

template <typename T>
void scanInputSilence(uint64_t* runFlags, const T* const* channels, int32_t count, int32_t source) noexcept;

} // namespace keltor
