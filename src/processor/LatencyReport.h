// The latency as the host may read it on its main thread, and a change of it
// that still has to be reported. The thread that owns the engine (the audio
// thread while the processor is active) publishes the figure after every block
// and every change it makes; a figure that differs from the last one is marked
// as a change. The main thread reads the figure and takes the change to report
// it with restartComponent. A change stays marked until it has been taken.
#pragma once

#include <atomic>
#include <cstdint>

namespace keltor {

class LatencyReport {
public:
    // Owner of the engine.
    void publish(uint32_t samples) noexcept
    {
        if (latency.exchange(samples, std::memory_order_relaxed) != samples) {
            changed.store(true, std::memory_order_release);
        }
    }

    // Main thread.
    uint32_t samples() const noexcept { return latency.load(std::memory_order_relaxed); }
    bool hasChange() const noexcept { return changed.load(std::memory_order_acquire); }
    // True once per marked change.
    bool takeChange() noexcept { return changed.exchange(false, std::memory_order_acq_rel); }

private:
    std::atomic<uint32_t> latency {0};
    std::atomic<bool> changed {false};
};

} // namespace keltor
