/*
 * Fills the mailbox from the main thread. Each post claims the mailbox through beginFilling,
 * merges its request into the one already waiting and marks it Ready, so take sees the whole
 * merged request.
 */
#include "processor/MainThreadHandOver.h"

#include <cstddef>
#include <thread>

namespace keltor {

void MainThreadHandOver::beginFilling()
{
    // Only Taking makes this wait. A failed exchange, because the audio thread changed the status
    // or the weak exchange failed spuriously, simply retries.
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
    if (hasValues() && request.clearAfter) {
        // state or setting, clear, state: the new state replaces them, the clear now comes first.
        request.clearBefore = true;
        request.clearAfter = false;
    }
    request.state = values;
    request.hasState = true;
    request.settingMask = 0;
    request.serial = serial;
    endFilling();
}

void MainThreadHandOver::postSetting(int32_t id, double plain, uint64_t serial)
{
    // Ids outside the setting range return before the mailbox is claimed.
    const int32_t index = id - kFirstSettingId;
    if (index < 0 || index >= kSettingCount) {
        return;
    }
    beginFilling();
    request.settings[static_cast<std::size_t>(index)] = plain;
    request.settingMask |= uint32_t {1} << index;
    request.serial = serial;
    endFilling();
}

void MainThreadHandOver::postClear()
{
    beginFilling();
    // A clear with nothing waiting goes before everything, but once values wait it must come after
    // them.
    if (hasValues()) {
        request.clearAfter = true;
    } else {
        request.clearBefore = true;
    }
    endFilling();
}

} // namespace keltor
