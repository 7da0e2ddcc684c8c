// Hands main-thread requests (a component state to load, a setting chosen in the
// editor, a "Clear") to the audio thread while the audio thread owns the engine,
// without a lock.
//
// One mailbox guarded by an atomic status word. The main thread fills it and
// marks it ready; the audio thread takes it at the start of its next block and
// empties it. The audio thread never waits: a mailbox that is being filled is
// simply left for the next block. The main thread waits only while the audio
// thread is in the middle of taking the mailbox (a few microseconds of work).
// Requests posted before the audio thread comes round are merged, keeping their
// order: a clear, then the latest state, then the settings chosen after it, then a
// clear. A state replaces the settings posted before it; a setting carries only its
// own value, so it never overwrites what the audio thread changed meanwhile (a
// setting posted after a clear may come before that clear, which then applies it at
// once). Each request carries the serial the main thread gave it, and the merged
// request the latest one, so the owner can publish which requests it has taken.
#pragma once

#include "processor/ProcessorState.h"

#include "params/ParameterIds.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace keltor {

struct HandOverRequest {
    bool clearBefore = false;
    bool hasState = false;
    bool clearAfter = false;
    PlainValues state {};
    // Bit k set: setting 80 + k is to be set to settings[k] (after the state).
    uint32_t settingMask = 0;
    std::array<double, kSettingCount> settings {};
    // The serial of the latest request merged in.
    uint64_t serial = 0;
};

class MainThreadHandOver {
public:
    // Main thread.
    void postState(const PlainValues& values, uint64_t serial);
    // A setting (id 80..87) and its plain value.
    void postSetting(int32_t id, double plain, uint64_t serial);
    void postClear();

    // The thread that owns the engine: runs `apply` on the pending request and
    // empties the mailbox. False (and `apply` not called) when nothing is ready.
    template <typename Apply>
    bool take(Apply&& apply) noexcept
    {
        uint32_t expected = Ready;
        if (!status.compare_exchange_strong(expected, Taking, std::memory_order_acquire,
                                            std::memory_order_relaxed)) {
            return false;
        }
        apply(static_cast<const HandOverRequest&>(request));
        request.clearBefore = false;
        request.hasState = false;
        request.settingMask = 0;
        request.clearAfter = false;
        status.store(Empty, std::memory_order_release);
        return true;
    }

private:
    enum Status : uint32_t { Empty, Filling, Ready, Taking };

    // Waits until the mailbox is not being taken, then claims it for filling.
    void beginFilling();
    void endFilling() { status.store(Ready, std::memory_order_release); }
    // While filling: the request holds a state or settings.
    bool hasValues() const { return request.hasState || request.settingMask != 0; }

    std::atomic<uint32_t> status {Empty};
    HandOverRequest request;
};

} // namespace keltor
