// The cabinet stage at the post rate: convolves the amplifier's output with the built-in
// impulse response of cabinet type 1 ("1960BX"); any other type switches it off.
//
// The impulse response runs as two bands that are summed, with no added delay:
//  - full rate: a 1024-tap FIR at the post rate, holding the response above about 1.5 kHz;
//  - eighth rate: the block is low-passed by an 8th-order Butterworth cascade at 1/28 of
//    the post rate, every 8th sample is kept, a 1024-tap FIR runs at one eighth of the rate
//    (spanning 8192 samples of the post rate), the result is zero-stuffed back and low-passed
//    by a second, identical cascade. This band holds everything below about 2 kHz and the
//    long low-frequency tail at an eighth of the cost.
// The eighth-rate sampling grid is carried across blocks of any length in the phase of the
// eighth-rate convolver, through idle and skipped blocks too (it counts every post-rate
// sample since the last reset), so short blocks give the same output as one long block
// and the grid a long silence ends on does not depend on where the hold ran out.
//
// Threads: the constructor and allocateBuffers allocate (main thread). Loading a kernel
// (selectType), designLowPass, reset and process never allocate: every convolver array is
// reserved for 1024-tap kernels up front.
#pragma once

#include "dsp/core/BiquadSection.h"
#include "dsp/core/FftConvolver.h"

#include <array>
#include <cstdint>
#include <vector>

namespace keltor {

template <typename T>
class CabinetSimulator {
public:
    static constexpr int32_t kLoadedType = 1; // "1960BX"
    static constexpr int32_t kDecimation = 8;
    // The 44.1 kHz kernels serve post rates below this, the 48 kHz kernels the others.
    static constexpr double kFamilySplitHz = 48000.0;

    CabinetSimulator();

    // Loads the impulse response of `type` for the rate family of postRate, or switches the
    // cabinet off for any other type.
    void selectType(int32_t type, T postRate) noexcept;
    void disable() noexcept;
    // Designs the band-split low-pass sections (their cutoff follows the post rate).
    void designLowPass(T postRate) noexcept;
    // Readies the input copy and both convolvers for blocks of up to maxBlock post-rate samples.
    void allocateBuffers(uint64_t maxBlock);
    void freeBuffers() noexcept;
    // Idle, counter 0, filter memories and decimation phase cleared.
    void reset() noexcept;

    // Filters buffer[0 .. count-1] in place; returns true when its output is silent and was
    // not computed. Without buffers (allocateBuffers not called) the block passes unchanged.
    bool process(T* buffer, int32_t count, bool idleIn) noexcept;
    // Moves the eighth-rate grid over count silent samples that the engine did not pass
    // (skipped blocks), as process does over idle blocks.
    void skipSilence(int32_t count) noexcept;

    bool isEnabled() const noexcept { return enabled; }
    bool isIdle() const noexcept { return idle; }
    uint64_t allocatedBlockSamples() const noexcept { return fullRateCount; }
    int32_t getHold() const noexcept { return hold; }
    int32_t getPhase() const noexcept { return eighthRate.phase; }
    const FftConvolver<T>& getFullRate() const noexcept { return fullRate; }
    const FftConvolver<T>& getEighthRate() const noexcept { return eighthRate; }
    const std::array<BiquadSection<T>, 8>& getSections() const noexcept { return sections; }

private:
    void clearSections() noexcept;
    // Both bands over n samples (at most the allocated block); returns the eighth-rate
    // samples taken.
    int32_t runBands(T* buffer, int32_t n) noexcept;

    T cutoffRatio = T(2) / T(7);
    bool idle = true;
    int32_t hold = 0;
    int32_t counter = 0;
    bool enabled = false;
    std::vector<T> fullRateBuffer;
    uint64_t fullRateCount = 0;
    FftConvolver<T> fullRate{true};
    FftConvolver<T> eighthRate{true};
    // 0–3: the low-pass before the decimation; 4–7: the one after the zero-stuffing.
    std::array<BiquadSection<T>, 8> sections{};
};

} // namespace keltor
