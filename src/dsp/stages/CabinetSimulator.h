// The cabinet stage at the post rate: convolves the amplifier's output with the built-in
// impulse response of the selected cabinet type (type 1; any other type switches it off).
//
// Placeholder until the convolution lands: it keeps the selection, the buffer sizing and
// the silence rule (with a hold of 0) and passes the signal through unchanged.
#pragma once

#include <cstdint>

namespace keltor {

template <typename T>
class CabinetSimulator {
public:
    static constexpr int32_t kLoadedType = 1; // "1960BX"

    // Loads the impulse response of `type` for the rate family of postRate, or switches the
    // cabinet off for any other type.
    void selectType(int32_t type, T postRate) noexcept;
    void disable() noexcept;
    // Designs the band-split low-pass sections for the post rate.
    void designLowPass(T postRate) noexcept;
    // Readies the input copy and both convolvers for blocks of up to maxBlock post-rate samples.
    void allocateBuffers(uint64_t maxBlock);
    void freeBuffers() noexcept;
    // Idle, counter 0, filter memories and decimation phase cleared.
    void reset() noexcept;

    bool process(T* buffer, int32_t count, bool idleIn) noexcept;

    bool isEnabled() const noexcept { return enabled; }
    bool isIdle() const noexcept { return idle; }
    uint64_t allocatedBlockSamples() const noexcept { return blockSamples; }

private:
    bool idle = true;
    int32_t hold = 0;
    int32_t counter = 0;
    bool enabled = false;
    uint64_t blockSamples = 0;
};

} // namespace keltor
