/*
 * Decides, from the system times of successive blocks, whether the stages should be cleared.
 */
#include "processor/CyclicClearTimer.h"

namespace keltor {

namespace {

constexpr int64_t kCoarseLimit = 1000000;
constexpr int64_t kClearThreshold = 11;

// Differences of arbitrary host times wrap instead of overflowing.
int64_t wrappingDifference(int64_t a, int64_t b) noexcept
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

} // namespace

bool CyclicClearTimer::advance(int64_t systemTime) noexcept
{
    // The first call fixes the divisor. For example, 3600000000000 ns gives 10^7, which leaves
    // 360000 coarse units, so the first delta is 0.
    if (valid != 1) {
        divisor = 1;
        if (systemTime > kCoarseLimit) {
            do {
                divisor *= 10;
            } while (systemTime / divisor >= kCoarseLimit);
        }
        lastCoarseTime = systemTime / divisor;
        valid = 1;
    }
    const int64_t now = systemTime / divisor;
    const int64_t delta = wrappingDifference(now, lastCoarseTime);
    // This compares how much the gap grew, not the gap itself. Gaps of 2 and then 13 give 11 and
    // ask for a clear, while a steady long gap does not.
    const bool clear = wrappingDifference(delta, lastDelta) >= kClearThreshold;
    lastCoarseTime = now;
    lastDelta = delta;
    return clear;
}

} // namespace keltor
