// One power-of-two rate change between two of the engine's rate domains, by an FIR kernel
// of ResamplerFirTables in an FftConvolver. An interpolator zero-stuffs and filters (its
// kernel scaled by L at load), optionally followed by a second-order low-pass; a
// decimator filters and keeps every M-th sample. A resampler with factor 1 is inactive.
//
// Block edges: the positions an interpolator stuffs and a decimator keeps follow the
// convolver's `phase`, the count of samples (at the FIR's rate) since the last reset
// modulo the factor, which advances on every block, skipped idle blocks included. So any
// sequence of block lengths gives the output of one long block, and a decimator and an
// interpolator that are reset together stay aligned (the post domain delivers exactly the
// samples the output interpolator stuffs). An owner that counts samples through blocks it
// does not pass to the resampler places the grid itself (setGridPosition).
#pragma once

#include "dsp/core/BiquadSection.h"
#include "dsp/core/FftConvolver.h"

#include <cstdint>

namespace keltor {

template <typename T>
class Resampler {
public:
    static constexpr uint64_t Active = 1;     // the resampler runs
    static constexpr uint64_t PostFilter = 2; // the interpolator's low-pass runs after the FIR
    static constexpr int32_t kLargestKernel = 512;

    explicit Resampler(bool interpolating);

    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Sets factor and flags for a stage (0..6), loads its kernel, designs the post-filter
    // for the output rate `rate` and writes the stage's latency in samples at the FIR's
    // rate. factorArgument 0 keeps the stage's own factor.
    void configureStage(int32_t stage, bool minimumPhase, float* latency, int32_t rate, int32_t factorArgument);
    // Loads the kernel of a stage and activates the resampler.
    void selectFirTable(int32_t stage, bool minimumPhase);
    // Takes over an interpolator's state and kernel as the decimation that undoes it (the
    // kernel is scaled back by 1/factor), with the same delay.
    void takeOverFrom(const Resampler& source);
    void deactivate() noexcept;

    // Chooses the FIR's form for blocks of blockSamples (at the rate the engine counts
    // for this resampler) and readies its tail.
    void prepare(int32_t blockSamples);
    void release() noexcept;

    // When not idle: idle, counter 0, post-filter states cleared. Always: the FIR's phase
    // and tail state cleared.
    void reset() noexcept;

    // Resamples one block; out and in may be the same buffer (a decimator filters `in` in
    // place). Interpolator: count input samples, or with countIsOutput count output
    // samples; decimator: count input samples. Writes the output count to outCount.
    // Returns true when the output is silent and was not computed (zeroed when
    // zeroWhenIdle).
    bool processBlock(T* out, T* in, int32_t count, bool idleIn, int32_t* outCount, bool zeroWhenIdle,
                      bool countIsOutput) noexcept;

    // Samples a block of `count` produces from the current phase (the kept samples of a
    // decimator, the stuffed input samples an interpolator reads for count outputs).
    int32_t positionsFromPhase(int32_t count) const noexcept;
    // Places the grid of kept (decimator) or stuffed (interpolator) positions: the next
    // block starts `position` samples (at the FIR's rate) after a grid point.
    void setGridPosition(uint32_t position) noexcept;

    bool isActive() const noexcept { return (flags & Active) != 0; }
    bool isIdle() const noexcept { return idle; }
    bool isInterpolating() const noexcept { return up; }
    int32_t getFactor() const noexcept { return factor; }
    int32_t preparedBlockSamples() const noexcept { return preparedSamples; }
    const FftConvolver<T>& convolver() const noexcept { return fir; }
    const BiquadSection<T>& lowPass() const noexcept { return postFilter; }

private:
    void designPostFilter(int32_t rate) noexcept;

    bool up;
    int32_t factor = 1;
    int32_t phaseMask = 0;
    uint64_t flags = 0;
    FftConvolver<T> fir;
    BiquadSection<T> postFilter;
    bool idle = true;
    int32_t hold = 0;
    int32_t counter = 0;
    int32_t preparedSamples = 0;
};

} // namespace keltor
