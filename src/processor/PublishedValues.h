// A copy of the processor's plain values that the main thread may read at any
// time (getState) while the audio thread owns and changes the values themselves.
// The owner of the values stores them here after each change, together with the
// serial of the last main-thread request (a state, a setting) it has taken, so the
// main thread can tell whether one it made has been taken yet.
//
// A sequence lock: the writer (the one owner of the values) never waits; a
// reader retries while a store is under way, so it always sees one whole store,
// never half of one and half of the next.
#pragma once

#include "processor/ProcessorState.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

namespace keltor {

struct PublishedSnapshot {
    PlainValues values {};
    // The serial of the last main-thread request taken before this store.
    uint64_t takenSerial = 0;
};

class PublishedValues {
public:
    // Owner of the values.
    void store(const PlainValues& values, uint64_t takenSerial) noexcept
    {
        const uint64_t begin = sequence.load(std::memory_order_relaxed);
        sequence.store(begin + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        for (std::size_t id = 0; id < values.size(); ++id) {
            published[id].store(values[id], std::memory_order_relaxed);
        }
        serial.store(takenSerial, std::memory_order_relaxed);
        sequence.store(begin + 2, std::memory_order_release);
    }

    // Any thread.
    PublishedSnapshot load() const noexcept
    {
        PublishedSnapshot snapshot;
        for (;;) {
            const uint64_t begin = sequence.load(std::memory_order_acquire);
            if ((begin & 1) == 0) {
                for (std::size_t id = 0; id < snapshot.values.size(); ++id) {
                    snapshot.values[id] = published[id].load(std::memory_order_relaxed);
                }
                snapshot.takenSerial = serial.load(std::memory_order_relaxed);
                std::atomic_thread_fence(std::memory_order_acquire);
                if (sequence.load(std::memory_order_relaxed) == begin) {
                    return snapshot;
                }
            }
            std::this_thread::yield();
        }
    }

private:
    std::atomic<uint64_t> sequence {0};
    std::array<std::atomic<double>, kParameterCount> published {};
    std::atomic<uint64_t> serial {0};
};

} // namespace keltor
