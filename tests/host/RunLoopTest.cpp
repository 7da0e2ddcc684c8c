// The test host's run loop: timers fire in time order at their intervals, handlers may
// unregister from inside their own callback, and file descriptors are served when readable.
#include "host/RunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

using namespace Steinberg;
using keltor::host::RunLoop;

// Test handler for both timer and descriptor callbacks. It logs each timer call by name and can
// unregister itself from inside onTimer after a set number of calls.
class CountingHandler : public Linux::ITimerHandler, public Linux::IEventHandler {
public:
    explicit CountingHandler(std::string name, std::string* log) : name(std::move(name)), log(log) {}
    void PLUGIN_API onTimer() override
    {
        ++timerCalls;
        *log += name + ";";
        if (loop != nullptr && unregisterAfter == timerCalls)
            loop->unregisterTimer(this);
    }
    void PLUGIN_API onFDIsSet(Linux::FileDescriptor fd) override
    {
        char byte = 0;
        // Reading the byte drains the pipe, so the descriptor is not readable again on the next
        // poll. Only a successful one-byte read is counted.
        if (read(fd, &byte, 1) == 1)
            ++fdCalls;
    }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override { *obj = nullptr; return kNoInterface; }
    uint32 PLUGIN_API addRef() override { return ++refs; }
    // refs starts at 1, and the tests expect it back at 1 after unregistering, which shows that
    // the loop's addRef and release calls balance.
    uint32 PLUGIN_API release() override { return --refs; }

    std::string name;
    std::string* log;
    RunLoop* loop = nullptr;
    int unregisterAfter = -1;
    int timerCalls = 0;
    int fdCalls = 0;
    uint32 refs = 1;
};

TEST(RunLoopTest, TimersFireInTimeOrderAtTheirIntervals)
{
    std::string log;
    RunLoop loop;
    CountingHandler fast("a", &log), slow("b", &log);
    loop.registerTimer(&fast, 100);
    loop.registerTimer(&slow, 250);
    loop.advance(99);
    EXPECT_EQ(log, "");
    // The advances add up, so the loop's time is now 550: a has fired five times and b twice.
    loop.advance(451);
    EXPECT_EQ(log, "a;a;b;a;a;a;b;"); // a at 100…500, b at 250 and 500 (after a: registered later)
    EXPECT_EQ(loop.unregisterTimer(&fast), kResultTrue);
    // A handler that is no longer registered is refused with kResultFalse.
    EXPECT_EQ(loop.unregisterTimer(&fast), kResultFalse);
    loop.unregisterTimer(&slow);
    EXPECT_EQ(fast.refs, 1u);
    EXPECT_EQ(slow.refs, 1u);
}

TEST(RunLoopTest, AHandlerMayUnregisterItselfFromItsCallback)
{
    std::string log;
    RunLoop loop;
    CountingHandler handler("t", &log);
    handler.loop = &loop;
    handler.unregisterAfter = 2;
    loop.registerTimer(&handler, 10);
    // At an interval of 10, advancing 100 would give ten calls, but the handler unregisters on its
    // second call, so no later call happens.
    loop.advance(100);
    EXPECT_EQ(handler.timerCalls, 2);
    EXPECT_EQ(loop.timerCount(), 0u);
    EXPECT_EQ(handler.refs, 1u);
}

TEST(RunLoopTest, ReadableDescriptorsReachTheirHandler)
{
    std::string log;
    RunLoop loop;
    CountingHandler handler("f", &log);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    loop.registerEventHandler(&handler, fds[0]);
    // Nothing has been written yet, so polling finds the pipe empty and calls nothing.
    loop.runPending();
    EXPECT_EQ(handler.fdCalls, 0);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    loop.runPending();
    EXPECT_EQ(handler.fdCalls, 1);
    loop.unregisterEventHandler(&handler);
    EXPECT_EQ(handler.refs, 1u);
    close(fds[0]);
    close(fds[1]);
}

} // namespace
