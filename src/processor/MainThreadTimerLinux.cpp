/*
 * Runs the timer on the host's Linux run loop. start asks the context for IRunLoop and registers a
 * reference-counted TimerHandler that wraps the callback; Registration keeps both. stop empties
 * the handler's callback before unregistering it, so a host that still holds or calls the handler
 * reaches an empty callback.
 */
#include "processor/MainThreadTimer.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <utility>

namespace keltor {

namespace {

// The handler the run loop holds (reference counted, as the host may keep it
// a little longer); it forgets its callback when the timer stops.
class TimerHandler final : public Steinberg::Linux::ITimerHandler {
public:
    explicit TimerHandler(std::function<void()> tick)
        : tick(std::move(tick))
    {
        FUNKNOWN_CTOR
    }
    virtual ~TimerHandler() { FUNKNOWN_DTOR }

    void PLUGIN_API onTimer() override
    {
        // Once forget has run, a tick does nothing.
        if (tick) {
            tick();
        }
    }
    void forget() { tick = nullptr; }

    DECLARE_FUNKNOWN_METHODS

private:
    std::function<void()> tick;
};

IMPLEMENT_FUNKNOWN_METHODS(TimerHandler, Steinberg::Linux::ITimerHandler, Steinberg::Linux::ITimerHandler::iid)

} // namespace

struct MainThreadTimer::Registration {
    Steinberg::IPtr<Steinberg::Linux::IRunLoop> runLoop;
    Steinberg::IPtr<TimerHandler> handler;
};

MainThreadTimer::MainThreadTimer() = default;

MainThreadTimer::~MainThreadTimer()
{
    stop();
}

bool MainThreadTimer::start(Steinberg::FUnknown* context, uint32_t milliseconds, std::function<void()> tick)
{
    // Stopping first leaves at most one registration, and any failed start leaves the timer
    // stopped.
    stop();
    if (context == nullptr) {
        return false;
    }
    Steinberg::FUnknownPtr<Steinberg::Linux::IRunLoop> runLoop(context);
    if (!runLoop) {
        return false;
    }
    // owned adopts the reference from new, so the handler is freed once neither Registration nor
    // the host holds it. When the run loop refuses it, the handler goes when this pointer does.
    auto handler = Steinberg::owned(new TimerHandler(std::move(tick)));
    if (runLoop->registerTimer(handler, milliseconds) != Steinberg::kResultOk) {
        return false;
    }
    registration = std::make_unique<Registration>(Registration {runLoop, handler});
    return true;
}

void MainThreadTimer::stop()
{
    if (!registration) {
        return;
    }
    registration->handler->forget();
    registration->runLoop->unregisterTimer(registration->handler);
    registration.reset();
}

} // namespace keltor
