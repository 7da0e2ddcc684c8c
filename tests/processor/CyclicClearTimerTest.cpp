// The Cyclic Clear Caches timer: its coarse unit, fixed at first use, and the
// clear when the gap between two processed blocks grows by 11 units or more.
#include "processor/CyclicClearTimer.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace keltor {
namespace {

struct DivisorCase {
    int64_t firstTime;
    int64_t divisor;
};

const DivisorCase kDivisorCases[] = {
    {-5, 1},           {0, 1},           {999999, 1},           {1000000, 1},           {1000001, 10},
    {9999999, 10},     {10000000, 100},  {3600000000000, 10000000}, {86400000000000, 100000000},
    {std::numeric_limits<int64_t>::max(), 10000000000000},
};

void PrintTo(const DivisorCase& c, std::ostream* out)
{
    *out << "first time " << c.firstTime;
}

class CyclicClearDivisorTest : public ::testing::TestWithParam<DivisorCase> {};

TEST_P(CyclicClearDivisorTest, LeavesTheFirstTimeBelowOneMillionUnits)
{
    CyclicClearTimer timer;
    EXPECT_FALSE(timer.advance(GetParam().firstTime));
    EXPECT_EQ(timer.divisor, GetParam().divisor);
    EXPECT_EQ(timer.valid, 1);
    EXPECT_EQ(timer.lastCoarseTime, GetParam().firstTime / GetParam().divisor);
}

INSTANTIATE_TEST_SUITE_P(FirstTimes, CyclicClearDivisorTest, ::testing::ValuesIn(kDivisorCases));

// Block times in nanoseconds after an hour of up-time (unit 10 ms); true where a clear is due.
std::vector<bool> clearsFor(const std::vector<int64_t>& millisecondsAfterStart)
{
    CyclicClearTimer timer;
    std::vector<bool> clears;
    for (int64_t milliseconds : millisecondsAfterStart) {
        clears.push_back(timer.advance(3600000000000 + milliseconds * 1000000));
    }
    return clears;
}

TEST(CyclicClearTimer, BlocksEveryTenMillisecondsNeverClear)
{
    std::vector<int64_t> times;
    for (int64_t block = 0; block < 500; ++block) {
        times.push_back(block * 10);
    }
    for (bool clear : clearsFor(times)) {
        EXPECT_FALSE(clear);
    }
}

TEST(CyclicClearTimer, AGapGrownByElevenUnitsClearsOnceWhenProcessingResumes)
{
    // Gaps of 10 ms, then 120 ms (12 units against 1: a clear), then 10 ms again.
    EXPECT_EQ(clearsFor({0, 10, 20, 140, 150, 160}), (std::vector<bool> {false, false, false, true, false, false}));
    // A gap grown by only 10 units does not clear.
    EXPECT_EQ(clearsFor({0, 10, 20, 130, 140}), (std::vector<bool> {false, false, false, false, false}));
    // A long pause right at the start counts against a previous gap of 0.
    EXPECT_EQ(clearsFor({0, 110, 120}), (std::vector<bool> {false, true, false}));
}

TEST(CyclicClearTimer, ExtremeTimesAreTakenWithoutOverflow)
{
    CyclicClearTimer timer;
    EXPECT_FALSE(timer.advance(std::numeric_limits<int64_t>::max()));
    // Backwards by the whole range: a shrinking gap never clears.
    EXPECT_FALSE(timer.advance(std::numeric_limits<int64_t>::min()));
    // Forwards again: the gap grew by far more than 11 units.
    EXPECT_TRUE(timer.advance(0));
}

} // namespace
} // namespace keltor
