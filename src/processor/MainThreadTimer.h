// A repeating timer on the host's run loop (Steinberg::Linux::IRunLoop, asked of
// an object the host gave: its context, or the component handler it gave the
// controller), so the plug-in gets regular calls on the host's main thread
// without waiting for the host to call it. Hosts that offer no run loop get no
// timer: start() says so and the owner falls back to other main-thread calls.
// Main thread only; stop() (or destruction) unregisters the timer, after which
// the callback is never called again, even if the host still holds the handler.
#pragma once

#include "pluginterfaces/base/funknown.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace keltor {

class MainThreadTimer {
public:
    MainThreadTimer();
    ~MainThreadTimer();
    MainThreadTimer(const MainThreadTimer&) = delete;
    MainThreadTimer& operator=(const MainThreadTimer&) = delete;

    // Registers `tick` to be called every `milliseconds` on the run loop that
    // `context` offers (through queryInterface); false when it offers none or
    // refuses the timer. A timer already running is stopped first.
    bool start(Steinberg::FUnknown* context, uint32_t milliseconds, std::function<void()> tick);
    void stop();
    bool isRunning() const { return registration != nullptr; }

private:
    struct Registration;
    std::unique_ptr<Registration> registration;
};

} // namespace keltor
