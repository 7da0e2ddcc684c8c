#include "processor/MainThreadHandOver.h"

#include <thread>

namespace keltor {

void MainThreadHandOver::beginFilling()
{
    for (;;) {
        uint32_t current = status.load(std::memory_order_acquire);
        if (current == Taking) {
            std::this_thread::yield();
            continue;
        }
        if (status.compare_exchange_weak(current, Filling, std::memory_order_acquire, std::memory_order_relaxed)) {
            return;
        }
    }
}

void MainThreadHandOver::postState(const PlainValues& values, uint64_t serial)
{
    beginFilling();
    if (request.hasState && request.clearAfter) {
        // state, clear, state: the first state is replaced, its clear now comes first.
        request.clearBefore = true;
        request.clearAfter = false;
    }
    request.state = values;
    request.stateSerial = serial;
    request.hasState = true;
    endFilling();
}

void MainThreadHandOver::postClear()
{
    beginFilling();
    if (request.hasState) {
        request.clearAfter = true;
    } else {
        request.clearBefore = true;
    }
    endFilling();
}

} // namespace keltor
