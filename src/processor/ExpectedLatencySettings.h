// Values of the settings the latency depends on that the controller has been given and
// that the host is still to deliver to the processor in a block (a value the user chose,
// a state the controller read). The main thread lays them over the processor's own
// values when it works out the latency to announce; they are forgotten once the
// announcement they went into is withdrawn, or when the processor is given the setting
// itself. Main thread only.
#pragma once

#include "params/LatencySettingIds.h"
#include "processor/ImpliedLatency.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace keltor {

class ExpectedLatencySettings {
public:
    // Ids other than those of LatencySettings are left alone.
    void expect(int32_t id, double plain) noexcept
    {
        if (const int32_t slot = slotOf(id); slot >= 0) {
            values[static_cast<std::size_t>(slot)] = plain;
            mask |= 1U << slot;
        }
    }
    void forget(int32_t id) noexcept
    {
        if (const int32_t slot = slotOf(id); slot >= 0) {
            mask &= ~(1U << slot);
        }
    }
    void clear() noexcept { mask = 0; }
    bool empty() const noexcept { return mask == 0; }

    void applyTo(LatencySettings& settings) const noexcept
    {
        for (std::size_t slot = 0; slot < kLatencySettingIds.size(); ++slot) {
            if ((mask & (1U << slot)) != 0) {
                setLatencySetting(settings, kLatencySettingIds[slot], values[slot]);
            }
        }
    }

private:
    static constexpr int32_t slotOf(int32_t id) noexcept
    {
        for (std::size_t slot = 0; slot < kLatencySettingIds.size(); ++slot) {
            if (kLatencySettingIds[slot] == id) {
                return static_cast<int32_t>(slot);
            }
        }
        return -1;
    }

    std::array<double, kLatencySettingIds.size()> values {};
    uint32_t mask = 0;
};

} // namespace keltor
