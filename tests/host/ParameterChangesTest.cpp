/*
 * Tests the host's parameter change containers: a fixed-capacity queue of (sample offset, value)
 * points kept sorted by offset, and a fixed-capacity set of such queues with one per parameter ID.
 * Neither grows; when full, both refuse new entries but still accept updates to existing ones.
 * reset empties a queue for a new parameter without changing its capacity, and clear empties the
 * set for the next block.
 */
#include "host/ParameterChanges.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace keltor::host {
namespace {

using namespace Steinberg;

// Collects every point in index order. getPoint's result is ignored because the index always stays
// below getPointCount.
std::vector<std::pair<int32, double>> pointsOf(Vst::IParamValueQueue& queue)
{
    std::vector<std::pair<int32, double>> points;
    for (int32 i = 0; i < queue.getPointCount(); ++i) {
        int32 offset = 0;
        Vst::ParamValue value = 0;
        queue.getPoint(i, offset, value);
        points.emplace_back(offset, value);
    }
    return points;
}

TEST(ParameterValueQueue, KeepsPointsOrderedAndReplacesSameOffset)
{
    ParameterValueQueue queue(8);
    queue.reset(5);
    int32 index = -1;
    ASSERT_EQ(queue.addPoint(10, 0.1, index), kResultOk);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(queue.addPoint(63, 0.9, index), kResultOk);
    EXPECT_EQ(index, 1);
    // Offset 0 sorts before 10, so it is inserted at index 0 and the earlier points shift up.
    ASSERT_EQ(queue.addPoint(0, 0.0, index), kResultOk);
    EXPECT_EQ(index, 0);
    // Offset 10 already exists and is now at index 1 after the insertion, so its value is replaced
    // and the count stays at three.
    ASSERT_EQ(queue.addPoint(10, 0.2, index), kResultOk);
    EXPECT_EQ(index, 1);

    EXPECT_EQ(queue.getParameterId(), 5u);
    const std::vector<std::pair<int32, double>> expected = {{0, 0.0}, {10, 0.2}, {63, 0.9}};
    EXPECT_EQ(pointsOf(queue), expected);

    // The last point is the value the parameter ends the block with.
    int32 offset = 0;
    Vst::ParamValue value = 0;
    ASSERT_EQ(queue.getPoint(queue.getPointCount() - 1, offset, value), kResultOk);
    EXPECT_EQ(offset, 63);
    EXPECT_EQ(value, 0.9);
    // With three points the valid indices are 0 to 2, so both 3 and -1 are rejected.
    EXPECT_EQ(queue.getPoint(3, offset, value), kInvalidArgument);
    EXPECT_EQ(queue.getPoint(-1, offset, value), kInvalidArgument);
}

TEST(ParameterValueQueue, FullQueueRefusesNewOffsetsWithoutGrowing)
{
    ParameterValueQueue queue(2);
    int32 index = 0;
    EXPECT_EQ(queue.addPoint(0, 0.0, index), kResultOk);
    EXPECT_EQ(queue.addPoint(1, 0.5, index), kResultOk);
    // Capacity 2 is reached, so a third distinct offset is refused with kResultFalse rather than
    // growing the storage.
    EXPECT_EQ(queue.addPoint(2, 1.0, index), kResultFalse);
    EXPECT_EQ(queue.addPoint(1, 0.7, index), kResultOk); // replacing still works
    EXPECT_EQ(queue.getPointCount(), 2);
    EXPECT_EQ(queue.capacity(), 2);

    queue.reset(9);
    EXPECT_EQ(queue.getPointCount(), 0);
    EXPECT_EQ(queue.capacity(), 2);
}

TEST(ParameterChanges, OneQueuePerParameterUpToCapacity)
{
    ParameterChanges changes(2, 4);
    int32 index = -1;
    Vst::IParamValueQueue* first = changes.addParameterData(17, index);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(index, 0);
    Vst::IParamValueQueue* second = changes.addParameterData(3, index);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(index, 1);
    // Asking again for ID 17 returns the existing queue and its index instead of taking a new
    // slot.
    EXPECT_EQ(changes.addParameterData(17, index), first);
    EXPECT_EQ(index, 0);
    // Both slots are taken, so a new ID gets nullptr.
    EXPECT_EQ(changes.addParameterData(99, index), nullptr);

    EXPECT_EQ(changes.getParameterCount(), 2);
    EXPECT_EQ(changes.getParameterData(1), second);
    EXPECT_EQ(changes.getParameterData(2), nullptr);
    EXPECT_EQ(changes.getParameterData(-1), nullptr);
}

TEST(ParameterChanges, ClearStartsAnEmptyBlockWithFreshQueues)
{
    ParameterChanges changes(1, 4);
    ASSERT_TRUE(changes.addChange(17, 0, 0.5));
    ASSERT_TRUE(changes.addChange(17, 8, 0.75));
    // Only one parameter fits, so a second ID is refused while ID 17 keeps its two points.
    EXPECT_FALSE(changes.addChange(18, 0, 0.5));
    EXPECT_EQ(pointsOf(*changes.getParameterData(0)), (std::vector<std::pair<int32, double>> {{0, 0.5}, {8, 0.75}}));

    changes.clear();
    EXPECT_EQ(changes.getParameterCount(), 0);
    // After clear the single slot is free again, and the queue in it holds only the new ID and its
    // point, with none of ID 17's points.
    ASSERT_TRUE(changes.addChange(18, 4, 1.0));
    Vst::IParamValueQueue* queue = changes.getParameterData(0);
    EXPECT_EQ(queue->getParameterId(), 18u);
    EXPECT_EQ(pointsOf(*queue), (std::vector<std::pair<int32, double>> {{4, 1.0}}));
}

} // namespace
} // namespace keltor::host
