// N lanes of linear ramps gliding under one busy mask. Designers write targets at control
// rate; the audio code advances the bank once per sample and then reads `current`.
// A busy lane lands on its target exactly, by assignment, on the advance that brings its
// counter to its length, so no error builds up over many glides.
#pragma once

#include "dsp/core/RampLength.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace keltor {

template <typename T, std::size_t N>
class RampBank {
    static_assert(N >= 1 && N <= 64, "the busy mask holds at most 64 lanes");

public:
    static constexpr uint64_t kLaneMask = N == 64 ? ~uint64_t(0) : (uint64_t(1) << N) - 1;

    std::array<T, N> current{};
    std::array<T, N> target{};
    std::array<T, N> step{};
    std::array<T, N> inverseLength{};
    std::array<int32_t, N> length{};
    std::array<int32_t, N> counter{};
    uint64_t busyMask = 0;

    // New targets for all lanes; a changed lane starts a full-length glide from where it is.
    void setTargets(std::array<T, N> values) noexcept;
    void setTargets(const T* values) noexcept;
    // New target for one lane alone (the engine's Input and Output gains).
    void setLaneTarget(std::size_t lane, T value) noexcept;

    // The same length for every lane; glides in flight land on their targets.
    void setLength(RampLength<T> rampLength) noexcept;

    void snap() noexcept;
    // Stops one lane where it stands (the engine holds a gain while a structural change waits).
    void haltLane(std::size_t lane) noexcept;
    // Puts every lane on its target, also a lane that was halted.
    void land() noexcept;

    bool isBusy() const noexcept { return (busyMask & kLaneMask) != 0; }
    bool isLaneBusy(std::size_t lane) const noexcept { return (busyMask >> lane & 1U) != 0; }

    void advance() noexcept
    {
        if (!isBusy()) {
            return;
        }
        for (std::size_t i = 0; i < N; ++i) {
            current[i] += step[i];
            ++counter[i];
            if (isLaneBusy(i) && counter[i] == length[i]) {
                finishLane(i);
            }
        }
    }

    void advanceLane(std::size_t lane) noexcept
    {
        if (!isLaneBusy(lane)) {
            return;
        }
        current[lane] += step[lane];
        ++counter[lane];
        if (counter[lane] == length[lane]) {
            finishLane(lane);
        }
    }

private:
    void finishLane(std::size_t lane) noexcept
    {
        current[lane] = target[lane];
        step[lane] = T(0);
        counter[lane] = 0;
        busyMask &= ~(uint64_t(1) << lane);
    }
};

} // namespace keltor
