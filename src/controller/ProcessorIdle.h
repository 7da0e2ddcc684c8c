// What the controller, and the editor through it, may ask of the linked
// processor on the host's main thread, for instance from the editor's idle timer.
#pragma once

namespace keltor {

class ProcessorIdle {
public:
    // Reports to the host what the audio thread has found since the last
    // main-thread call (a latency change: restartComponent(kLatencyChanged)).
    // Cheap when nothing is pending; main thread only.
    virtual void onMainThreadIdle() = 0;

protected:
    ~ProcessorIdle() = default;
};

} // namespace keltor
