/*
 * Checks the fixed id list ParameterPointerVectorIds and its reverse lookup
 * parameterPointerIndexOf. The list must hold each available amp id from kFirstAmpParameterId up
 * to kAudioParameterCount exactly once. It runs in ascending order except that C27 comes before
 * C12, and its positions follow a piecewise formula that skips the unavailable ids.
 * parameterPointerIndexOf must map each listed id to its position and every other id, out-of-range
 * ones included, to -1.
 */
#include "params/ParameterPointerIds.h"
#include "params/ParameterTable.h"

#include <gtest/gtest.h>

#include <set>

namespace keltor {
namespace {

TEST(ParameterPointerVectorIds, CoversEveryAvailableAmpIdOnce)
{
    ASSERT_EQ(ParameterPointerVectorIds.size(), 61u);
    std::set<int32_t> seen;
    for (const int32_t id : ParameterPointerVectorIds) {
        EXPECT_GE(id, kFirstAmpParameterId);
        EXPECT_LT(id, kAudioParameterCount);
        EXPECT_TRUE(isAvailable(id)) << id;
        // insert() reports false in .second when the id was already present, which flags a
        // duplicate.
        EXPECT_TRUE(seen.insert(id).second) << "duplicate " << id;
    }
    for (int32_t id = kFirstAmpParameterId; id < kAudioParameterCount; ++id) {
        // Checks both directions: an id in the range is listed if and only if it is available.
        EXPECT_EQ(seen.count(id) == 1, isAvailable(id)) << id;
    }
}

TEST(ParameterPointerVectorIds, AscendingExceptC27BeforeC12)
{
    EXPECT_EQ(ParameterPointerVectorIds[56], C27);
    EXPECT_EQ(ParameterPointerVectorIds[57], C12);
    for (std::size_t k = 1; k < ParameterPointerVectorIds.size(); ++k) {
        // Position 57 holds C12 right after C27, the one place where the order goes down, so that
        // pair is left out of the ascending check.
        if (k != 57) {
            EXPECT_LT(ParameterPointerVectorIds[k - 1], ParameterPointerVectorIds[k]) << k;
        }
    }
}

TEST(ParameterPointerVectorIds, PositionsByRange)
{
    // Element k points to: 12 + k (k < 19), k + 16 (k < 26), k + 17 (k < 28), k + 18 (k < 37), k + 19 (k < 56),
    // then C27, C12, C14, C15, C16.
    for (int32_t k = 0; k < 56; ++k) {
        // Each jump in the offset skips unavailable ids. k = 18 gives 30 and k = 19 gives 35,
        // passing over 31 to 34, and the later steps pass over 42, 45 and 55, matching the
        // unavailable set in the table test.
        const int32_t expected = k < 19 ? 12 + k : k < 26 ? k + 16 : k < 28 ? k + 17 : k < 37 ? k + 18 : k + 19;
        EXPECT_EQ(ParameterPointerVectorIds[static_cast<std::size_t>(k)], expected) << k;
    }
    // Positions 56 and 57 are the reordered C27 and C12; positions 58 and 60 are checked by
    // number.
    EXPECT_EQ(ParameterPointerVectorIds[58], 77);
    EXPECT_EQ(ParameterPointerVectorIds[60], 79);
}

TEST(ParameterPointerVectorIds, IndexOfAnId)
{
    EXPECT_EQ(parameterPointerIndexOf(ChMode), 0);
    EXPECT_EQ(parameterPointerIndexOf(Bass), 3);
    EXPECT_EQ(parameterPointerIndexOf(BypassMaster), 15);
    EXPECT_EQ(parameterPointerIndexOf(R13), 25);
    EXPECT_EQ(parameterPointerIndexOf(C27), 56);
    EXPECT_EQ(parameterPointerIndexOf(C12), 57);
    // Unavailable rows, rows before the amp range and ids outside the table all have no position.
    EXPECT_EQ(parameterPointerIndexOf(R3), -1);
    EXPECT_EQ(parameterPointerIndexOf(Input), -1);
    EXPECT_EQ(parameterPointerIndexOf(-1), -1);
    EXPECT_EQ(parameterPointerIndexOf(kParameterCount), -1);
    // Every pointer's id leads back to its position, and only those ids have one.
    int32_t withPosition = 0;
    for (int32_t id = 0; id < kParameterCount; ++id) {
        const int32_t position = parameterPointerIndexOf(id);
        if (position >= 0) {
            ++withPosition;
            EXPECT_EQ(ParameterPointerVectorIds[static_cast<std::size_t>(position)], id) << id;
        }
    }
    // Every id with a position maps back to a distinct list entry, and their count must equal
    // kParameterPointerCount.
    EXPECT_EQ(withPosition, static_cast<int32_t>(kParameterPointerCount));
}

} // namespace
} // namespace keltor
