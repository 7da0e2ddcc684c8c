// One power-of-two rate change between two of the engine's rate domains.
//
// Placeholder until the FIR resamplers land: an interpolator repeats each input sample
// `factor` times (zero-order hold) and a decimator keeps every `factor`-th sample, so a
// signal that is interpolated and then decimated by the same factor comes back unchanged.
// It adds no delay (latency 0) and keeps the silence rule of the real stage (here with a
// hold of 0: idle at the end of the first silent block it computes).
#pragma once

#include <cstdint>

namespace keltor {

template <typename T>
class Resampler {
public:
    static constexpr uint64_t Active = 1;     // the resampler runs
    static constexpr uint64_t PostFilter = 2; // the interpolator's low-pass runs after the FIR

    explicit Resampler(bool interpolating) noexcept;

    // Sets factor and flags for a kernel stage (0..6), loads its kernel and writes the
    // stage's latency in samples at the higher of the two rates. factorOverride 0 keeps the
    // stage's own factor. `rate` is the output rate the post-filter is designed for.
    void configureStage(int32_t stage, bool minimumPhase, float* latency, int32_t rate,
                        int32_t factorOverride) noexcept;
    // Loads the kernel of a stage and activates the resampler.
    void selectFirTable(int32_t stage, bool minimumPhase) noexcept;
    // Becomes the mirror image of `source` (an interpolator with the same factor): the
    // decimation that undoes it, with the same delay.
    void takeOverFrom(const Resampler& source) noexcept;
    void deactivate() noexcept;

    // Readies the work memory for blocks of up to blockSamples samples at the FIR's rate.
    void prepare(int32_t blockSamples);
    void release() noexcept;

    // When not idle: idle, counter 0, filter memories and decimation phase cleared.
    void reset() noexcept;

    // Resamples one block (out and in may be the same buffer). For an interpolator count is
    // the number of input samples, or with countIsOutput the number of output samples; for
    // a decimator the number of input samples. Returns true when the output is silent and
    // was not computed (then zeroed when zeroWhenIdle).
    bool processBlock(T* out, const T* in, int32_t count, bool idleIn, int32_t* outCount, bool zeroWhenIdle,
                      bool countIsOutput) noexcept;

    bool isActive() const noexcept { return (flags & Active) != 0; }
    bool isIdle() const noexcept { return idle; }
    bool isInterpolating() const noexcept { return up; }
    int32_t getFactor() const noexcept { return factor; }
    int32_t preparedBlockSamples() const noexcept { return preparedSamples; }

private:
    bool up;
    int32_t factor = 1;
    uint64_t flags = 0;
    bool idle = true;
    int32_t hold = 0;
    int32_t counter = 0;
    int32_t preparedSamples = 0;
};

} // namespace keltor
