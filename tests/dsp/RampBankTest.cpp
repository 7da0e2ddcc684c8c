/*
 * Checks a fixed-size bank of linear ramps that share one length. Each lane keeps current, step,
 * counter and length, and a busyMask bit per lane marks a glide in progress. setTargets starts a
 * full-length glide from the current value only on lanes whose target differs. advance or
 * advanceLane moves busy lanes and puts a lane exactly on its target at the last step. snap and
 * setLength finish glides, halt freezes a lane, and land moves even a halted lane onto its target.
 */
#include "dsp/core/RampBank.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace keltor {
namespace {

// restingBank gives each test three lanes at rest on 1 with length 4, so glides start from known
// values.
template <typename T>
class RampBankTest : public ::testing::Test {
protected:
    // Three lanes, length 4, all at rest at 1.
    RampBank<T, 3> restingBank()
    {
        RampBank<T, 3> bank;
        bank.setLength(makeRampLength(T(4)));
        bank.setTargets({T(1), T(1), T(1)});
        // snap puts each lane on its target 1 and clears busyMask.
        bank.snap();
        return bank;
    }
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(RampBankTest, SampleTypes);

TYPED_TEST(RampBankTest, ChangedLaneGlidesLinearlyAndLandsExactlyOnItsTarget)
{
    using T = TypeParam;
    auto bank = this->restingBank();
    bank.setTargets({T(1), T(0.3), T(1)});
    // Only lane 1's target differs from its current 1, so only bit 1 is set.
    EXPECT_EQ(bank.busyMask, 0b010U);
    // The test compares with exact equality, so the expected value is built by the same repeated
    // additions of (0.3 − 1) × 0.25 = −0.175.
    const T step = (T(0.3) - T(1)) * T(0.25);
    T expected = T(1);
    for (int i = 1; i < 4; ++i) {
        bank.advance();
        expected += step;
        EXPECT_EQ(bank.current[1], expected) << "advance " << i;
        EXPECT_EQ(bank.current[0], T(1));
        EXPECT_EQ(bank.current[2], T(1));
    }
    // The fourth advance sets current to 0.3 itself, not 1 − 4 × 0.175, and zeroes step and
    // counter.
    bank.advance();
    EXPECT_EQ(bank.current[1], T(0.3));
    EXPECT_EQ(bank.busyMask, 0U);
    EXPECT_EQ(bank.step[1], T(0));
    EXPECT_EQ(bank.counter[1], 0);
}

TYPED_TEST(RampBankTest, PointerFormEqualsValueForm)
{
    using T = TypeParam;
    auto byValue = this->restingBank();
    auto byPointer = this->restingBank();
    const std::array<T, 3> targets{T(2), T(1), T(-3)};
    byValue.setTargets(targets);
    // The pointer form reads three targets from data() and must give the same state as the array
    // form.
    byPointer.setTargets(targets.data());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(byValue.busyMask, byPointer.busyMask);
        EXPECT_EQ(byValue.current, byPointer.current);
        EXPECT_EQ(byValue.step, byPointer.step);
        EXPECT_EQ(byValue.counter, byPointer.counter);
        byValue.advance();
        byPointer.advance();
    }
    // After three of four advances, lanes 0 and 2 (targets 2 and −3) still glide; lane 1 already
    // stood at 1 and never went busy.
    EXPECT_EQ(byValue.busyMask, 0b101U);
}

TYPED_TEST(RampBankTest, NotANumberCountsAsEqualAndStopsAGlide)
{
    using T = TypeParam;
    auto bank = this->restingBank();
    bank.setTargets({T(2), T(1), T(1)});
    bank.advance();
    const T standing = bank.current[0];
    // A NaN target is treated as equal to the current value: lane 0 stops where it stands, with
    // step 0 and its busy bit cleared.
    bank.setTargets({std::numeric_limits<T>::quiet_NaN(), T(1), T(1)});
    EXPECT_EQ(bank.busyMask, 0U);
    EXPECT_EQ(bank.step[0], T(0));
    bank.advance();
    EXPECT_EQ(bank.current[0], standing);
}

TYPED_TEST(RampBankTest, EqualTargetStopsAGlideWhereItStands)
{
    using T = TypeParam;
    auto bank = this->restingBank();
    bank.setTargets({T(3), T(1), T(1)});
    bank.advance();
    const T standing = bank.current[0];
    // A target equal to the value a lane has reached ends the glide there instead of starting a
    // new one.
    bank.setTargets({standing, T(1), T(1)});
    EXPECT_EQ(bank.busyMask, 0U);
    bank.advance();
    EXPECT_EQ(bank.current[0], standing);
}

TYPED_TEST(RampBankTest, SecondTargetRestartsAFullGlideFromTheCurrentValue)
{
    using T = TypeParam;
    auto bank = this->restingBank();
    bank.setTargets({T(5), T(1), T(1)});
    // Before any advance the second target restarts from current 1: step (3 − 1) × 0.25 = 0.5,
    // with nothing left of the path toward 5.
    bank.setTargets({T(3), T(1), T(1)});
    EXPECT_EQ(bank.step[0], (T(3) - T(1)) * T(0.25));
    bank.advance();
    bank.advance();
    const T halfway = bank.current[0];
    // After two steps of 0.5 current is 2. The new target resets the counter to 0 and takes a full
    // four steps of (−1 − 2) × 0.25 = −0.75.
    bank.setTargets({T(-1), T(1), T(1)});
    EXPECT_EQ(bank.counter[0], 0);
    EXPECT_EQ(bank.step[0], (T(-1) - halfway) * T(0.25));
    for (int i = 0; i < 3; ++i) {
        bank.advance();
        EXPECT_TRUE(bank.isLaneBusy(0));
    }
    bank.advance();
    EXPECT_EQ(bank.current[0], T(-1));
    EXPECT_FALSE(bank.isBusy());
}

TYPED_TEST(RampBankTest, SetLengthLandsAGlideInFlightAndTheNextGlideUsesTheNewLength)
{
    using T = TypeParam;
    auto bank = this->restingBank();
    bank.setTargets({T(1), T(9), T(1)});
    bank.advance();
    // A length of 2 lands lane 1 on 9 mid-glide and sets the length of all three lanes to 2.
    bank.setLength(makeRampLength(T(2)));
    EXPECT_EQ(bank.current[1], T(9));
    EXPECT_FALSE(bank.isBusy());
    EXPECT_EQ(bank.length, (std::array<int32_t, 3>{2, 2, 2}));
    bank.setTargets({T(1), T(1), T(1)});
    // The next glide from 9 to 1 takes two steps of −4: 5, then exactly 1.
    bank.advance();
    EXPECT_EQ(bank.current[1], T(5));
    bank.advance();
    EXPECT_EQ(bank.current[1], T(1));
    EXPECT_FALSE(bank.isBusy());
}

TYPED_TEST(RampBankTest, AdvanceWithNoBusyLaneChangesNothingNotEvenCounters)
{
    auto bank = this->restingBank();
    // A full copy of the bank; an advance with busyMask 0 must leave current and counter
    // unchanged.
    const auto before = bank;
    bank.advance();
    EXPECT_EQ(bank.current, before.current);
    EXPECT_EQ(bank.counter, before.counter);
}

TYPED_TEST(RampBankTest, AdvanceLaneMovesOnlyThatLane)
{
    using T = TypeParam;
    auto bank = this->restingBank();
    bank.setTargets({T(2), T(3), T(1)});
    // Only lane 1 moves: 1 + (3 − 1) × 0.25 = 1.5. Lane 0 stays busy at 1 with counter 0.
    bank.advanceLane(1);
    EXPECT_EQ(bank.current[0], T(1));
    EXPECT_EQ(bank.counter[0], 0);
    EXPECT_EQ(bank.current[1], T(1.5));
    for (int i = 0; i < 3; ++i) {
        bank.advanceLane(1);
    }
    EXPECT_EQ(bank.current[1], T(3));
    EXPECT_FALSE(bank.isLaneBusy(1));
    EXPECT_TRUE(bank.isLaneBusy(0));
    // Lane 2 is not busy, so advanceLane leaves its counter at 0.
    bank.advanceLane(2);
    EXPECT_EQ(bank.counter[2], 0);
}

TYPED_TEST(RampBankTest, SnapFinishesEveryGlideAndLeavesRestingLanesExact)
{
    using T = TypeParam;
    auto bank = this->restingBank();
    bank.setTargets({T(1), T(0.7), T(1)});
    bank.advance();
    // Snapping after one step puts lane 1 on 0.7 and zeroes every step and counter.
    bank.snap();
    EXPECT_EQ(bank.current, (std::array<T, 3>{T(1), T(0.7), T(1)}));
    EXPECT_EQ(bank.step, (std::array<T, 3>{}));
    EXPECT_EQ(bank.counter, (std::array<int32_t, 3>{}));
    EXPECT_FALSE(bank.isBusy());
}

TYPED_TEST(RampBankTest, UnsetLengthMarksTheLaneBusyWithStepZeroUntilSnapped)
{
    using T = TypeParam;
    // With no setLength, a lane whose target differs from 0 (lane 0 here) is marked busy with step
    // 0. It never lands by advancing, only by snap.
    RampBank<T, 2> bank;
    bank.setTargets({T(1), T(0)});
    EXPECT_EQ(bank.busyMask, 0b01U);
    EXPECT_EQ(bank.step[0], T(0));
    for (int i = 0; i < 10; ++i) {
        bank.advance();
    }
    EXPECT_EQ(bank.current[0], T(0));
    EXPECT_TRUE(bank.isBusy());
    bank.snap();
    EXPECT_EQ(bank.current[0], T(1));
}

TYPED_TEST(RampBankTest, HaltedLaneHoldsUntilLanded)
{
    using T = TypeParam;
    auto bank = this->restingBank();
    bank.setTargets({T(1), T(2), T(1)});
    bank.advance();
    // A halted lane ignores advanceLane and snap; only land moves it to 2.
    bank.haltLane(1);
    const T standing = bank.current[1];
    bank.advanceLane(1);
    bank.snap();
    EXPECT_EQ(bank.current[1], standing);
    bank.land();
    EXPECT_EQ(bank.current[1], T(2));
}

} // namespace
} // namespace keltor
