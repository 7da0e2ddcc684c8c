// macOS hosts offer no run-loop interface: the processor reports from its
// main-thread calls instead.
#include "processor/MainThreadTimer.h"

namespace keltor {

struct MainThreadTimer::Registration {};

MainThreadTimer::MainThreadTimer() = default;

MainThreadTimer::~MainThreadTimer() = default;

bool MainThreadTimer::start(Steinberg::FUnknown*, uint32_t, std::function<void()>)
{
    return false;
}

void MainThreadTimer::stop()
{
    registration.reset();
}

} // namespace keltor
