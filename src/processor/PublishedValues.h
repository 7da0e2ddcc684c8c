// A copy of the processor's plain values that the main thread may read at any
// time (getState) while the audio thread owns and changes the values themselves.
// The owner of the values stores them here after each change; each value is
// read and written whole.
#pragma once

#include "processor/ProcessorState.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace keltor {

class PublishedValues {
public:
    void store(const PlainValues& values) noexcept
    {
        for (std::size_t id = 0; id < values.size(); ++id) {
            published[id].store(values[id], std::memory_order_relaxed);
        }
    }

    PlainValues load() const noexcept
    {
        PlainValues values {};
        for (std::size_t id = 0; id < values.size(); ++id) {
            values[id] = published[id].load(std::memory_order_relaxed);
        }
        return values;
    }

private:
    std::array<std::atomic<double>, kParameterCount> published {};
};

} // namespace keltor
