// What the controller, and the editor through it, may ask of the linked
// processor on the host's main thread, for instance from the editor's idle timer.
#pragma once

#include <cstdint>

namespace keltor {

// A value the controller was given for a setting that moves the latency (Up
// Sampling, SRC Phase, Latency Notification), normalized as the host passes it.
struct ExpectedSetting {
    uint32_t id = 0;
    double normalized = 0.0;
};

class ProcessorIdle {
public:
    // Reports to the host what the audio thread has found since the last
    // main-thread call (a latency change: restartComponent(kLatencyChanged)).
    // Cheap when nothing is pending; main thread only.
    virtual void onMainThreadIdle() = 0;

    // The controller was given these values, which the host is to deliver to the
    // processor too: the processor reports at once the latency they imply. Main
    // thread only.
    virtual void expectSettings(const ExpectedSetting* settings, int32_t count) = 0;

protected:
    ~ProcessorIdle() = default;
};

} // namespace keltor
