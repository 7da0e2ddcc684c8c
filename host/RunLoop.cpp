/*
 * Keeps timers and descriptor handlers in two vectors, and each entry holds a reference from
 * registration until it is unregistered or the loop is destroyed. Time is the millisecond counter
 * nowMs: a manual loop moves it only through advance, and a real loop reads the steady clock. Each
 * timer stores its next due time, and each firing adds the interval, so a timer that falls behind
 * fires once per missed interval. Descriptors are polled for readiness and their handlers called
 * one by one.
 */
#include "host/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <poll.h>

namespace keltor::host {

using namespace Steinberg;

RunLoop::RunLoop(Clock clock) : clock(clock)
{
    // A manual clock starts at 0, so a 100 ms timer registered right away is first due at 100.
    nowMs = clock == Clock::Real ? realNow() : 0;
}

RunLoop::~RunLoop()
{
    // A plug-in that forgot to unregister must not keep a handler alive for ever.
    for (auto& timer : timers)
        timer.handler->release();
    for (auto& entry : handlers)
        entry.handler->release();
}

uint64_t RunLoop::realNow() const
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

tresult PLUGIN_API RunLoop::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr || fd < 0)
        return kInvalidArgument;
    handler->addRef();
    handlers.push_back({handler, fd});
    // Each call adds an entry, even for a handler already registered; unregistering removes only
    // the first match.
    return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterEventHandler(Linux::IEventHandler* handler)
{
    auto found = std::find_if(handlers.begin(), handlers.end(), [&](const EventHandler& e) { return e.handler == handler; });
    if (found == handlers.end())
        return kResultFalse;
    handlers.erase(found);
    handler->release();
    return kResultTrue;
}

tresult PLUGIN_API RunLoop::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;
    handler->addRef();
    // The first firing is one interval after the current time. The serial breaks ties, so timers
    // due at the same time fire in registration order.
    timers.push_back({handler, milliseconds, nowMs + milliseconds, nextSerial++});
    return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterTimer(Linux::ITimerHandler* handler)
{
    auto found = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.handler == handler; });
    if (found == timers.end())
        return kResultFalse;
    timers.erase(found);
    handler->release();
    return kResultTrue;
}

// Fires the earliest due timer, one at a time, so that a handler may register or unregister
// timers (its own included) from inside its callback.
void RunLoop::fireDueTimers()
{
    for (;;) {
        auto next = std::min_element(timers.begin(), timers.end(), [](const Timer& a, const Timer& b) {
            return a.due != b.due ? a.due < b.due : a.serial < b.serial;
        });
        // The search is redone after every firing because the callback may have changed the timers
        // and invalidated next.
        if (next == timers.end() || next->due > nowMs)
            return;
        // The due time moves before the callback. A timer with interval 10, due at 10, with nowMs
        // at 35, fires three times in this one call: for 10, 20 and 30.
        next->due += next->interval;
        auto* handler = next->handler;
        handler->addRef(); // the callback may unregister it
        handler->onTimer();
        handler->release();
    }
}

void RunLoop::serveDescriptors(int timeoutMs)
{
    if (handlers.empty())
        return;
    std::vector<pollfd> fds;
    for (const auto& entry : handlers)
        fds.push_back({entry.fd, POLLIN, 0});
    // A timeout, no ready descriptor, or a poll error all end the pass without calling anyone.
    if (poll(fds.data(), fds.size(), timeoutMs) <= 0)
        return;
    for (const auto& fd : fds) {
        // Hang-up and error also call the handler, not only readable data.
        if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        // Look the handler up again: an earlier callback may have unregistered it.
        auto found = std::find_if(handlers.begin(), handlers.end(), [&](const EventHandler& e) { return e.fd == fd.fd; });
        if (found == handlers.end())
            continue;
        auto* handler = found->handler;
        handler->addRef();
        handler->onFDIsSet(fd.fd);
        handler->release();
    }
}

void RunLoop::advance(uint64_t milliseconds)
{
    // Stops at each due time in order. With timers of interval 30 and 50 registered at 0,
    // advance(100) sets nowMs to 30, 50, 60, 90 and then 100, firing each due timer at its own
    // time.
    const uint64_t end = nowMs + milliseconds;
    for (;;) {
        uint64_t nextDue = end;
        for (const auto& timer : timers)
            nextDue = std::min(nextDue, timer.due);
        // max keeps time from going back when a timer is already overdue.
        nowMs = std::max(nowMs, nextDue);
        fireDueTimers();
        if (nowMs >= end)
            break;
    }
    serveDescriptors(0);
}

void RunLoop::runFor(uint64_t milliseconds)
{
    const uint64_t end = realNow() + milliseconds;
    for (;;) {
        nowMs = realNow();
        fireDueTimers();
        if (nowMs >= end)
            break;
        uint64_t nextDue = end;
        for (const auto& timer : timers)
            nextDue = std::min(nextDue, timer.due);
        // Poll waits until the next due time, capped at 50 ms, and does not wait at all if a timer
        // is already due.
        serveDescriptors(static_cast<int>(std::min<uint64_t>(nextDue > nowMs ? nextDue - nowMs : 0, 50)));
    }
}

void RunLoop::runPending()
{
    // A manual clock is left where advance put it, so runPending fires only the timers that are
    // already due.
    if (clock == Clock::Real)
        nowMs = realNow();
    fireDueTimers();
    serveDescriptors(0);
}

size_t RunLoop::timerCount() const { return timers.size(); }
size_t RunLoop::eventHandlerCount() const { return handlers.size(); }

tresult PLUGIN_API RunLoop::queryInterface(const TUID iid, void** obj)
{
    // Answers IRunLoop and FUnknown with the same pointer and no addRef, since addRef and release
    // do nothing here.
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
        *obj = static_cast<Linux::IRunLoop*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

} // namespace keltor::host
