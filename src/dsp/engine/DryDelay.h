// The dry signal of a bypassed block, delayed by the latency of the processing path, so
// that bypassing never moves the audio in time and the bypass fade crosses between two
// aligned signals. The line hears the input of every block, bypassed or not, so that the
// delayed copy is whole from the first bypassed sample.
//
// Threads: the constructor allocates; the rest is noexcept and never allocates.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace keltor {

template <typename T>
class DryDelay {
public:
    // Far beyond the latency of any resampler set-up at any rate.
    static constexpr int32_t kCapacity = 4096;

    DryDelay();

    // Remembers the input channels (in1 may be null for a mono input).
    void write(const T* in0, const T* in1, int32_t count) noexcept;
    // Remembers the input and writes it into out0 (and out1 when not null) delayed by
    // `delay` samples (at most kCapacity - 1). A mono input feeds both outputs. The inputs
    // and outputs may be the same buffers.
    void delay(const T* in0, const T* in1, T* out0, T* out1, int32_t count, int32_t delay) noexcept;
    void clear() noexcept;

private:
    static constexpr uint32_t kMask = kCapacity - 1;
    std::array<std::vector<T>, 2> lines;
    uint32_t position = 0;
};

} // namespace keltor
