// The host's run loop as a Linux plug-in sees it (Steinberg::Linux::IRunLoop): timers and
// file-descriptor handlers, run on the thread that calls runFor/runPending (the host's
// main thread). Tests drive it with a manual clock (advance) so timers fire deterministically;
// the standalone editor window runs it against the real clock.
#pragma once

#include "pluginterfaces/gui/iplugview.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace keltor::host {

class RunLoop : public Steinberg::Linux::IRunLoop {
public:
    enum class Clock { Real, Manual };

    explicit RunLoop(Clock clock = Clock::Manual);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

    // Manual clock: moves time on by `milliseconds`, firing every timer that falls due on the
    // way (in time order), then serves ready file descriptors without waiting.
    void advance(uint64_t milliseconds);
    // Real clock: serves file descriptors and timers for `milliseconds` of wall time.
    void runFor(uint64_t milliseconds);
    // Serves ready file descriptors and due timers once, without waiting.
    void runPending();

    size_t timerCount() const;
    size_t eventHandlerCount() const;
    uint64_t now() const { return nowMs; }

    // Not reference counted: the owner keeps it alive for as long as plug-ins may use it.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    struct Timer {
        Steinberg::Linux::ITimerHandler* handler;
        uint64_t interval;
        uint64_t due;
        uint64_t serial;
    };
    struct EventHandler {
        Steinberg::Linux::IEventHandler* handler;
        int fd;
    };

    void fireDueTimers();
    void serveDescriptors(int timeoutMs);
    uint64_t realNow() const;

    Clock clock;
    uint64_t nowMs = 0;
    uint64_t nextSerial = 0;
    std::vector<Timer> timers;
    std::vector<EventHandler> handlers;
};

} // namespace keltor::host
