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

void MainThreadHandOver::postState(const PlainValues& values)
{
    beginFilling();
    if (request.hasState && request.clearAfter) {
        // state, clear, state: the first state is replaced, its clear now comes first.
        request.clearBefore = true;
        request.clearAfter = false;
    }
    request.state = values;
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

bool MainThreadHandOver::copyPendingState(PlainValues& values)
{
    uint32_t current = status.load(std::memory_order_acquire);
    if (current == Empty) {
        return false;
    }
    beginFilling();
    const bool pending = request.hasState;
    if (pending) {
        values = request.state;
    }
    // Leave the mailbox as found: ready when it held a request, else empty.
    status.store(request.clearBefore || pending || request.clearAfter ? Ready : Empty, std::memory_order_release);
    return pending;
}

} // namespace keltor
