// Block lengths for a render: fixed, a list used in turn, or random.
#include "host/render/BlockSizes.h"

#include <gtest/gtest.h>

namespace keltor::host {
namespace {

// A list of comma-separated lengths cycles: after its fourth entry, next() starts again at the
// first, so six calls give 1, 7, 512, 33, 1, 7. describe() gives back the same list text.
TEST(BlockSizes, AListIsUsedInTurnAndItsLargestEntryIsTheMaximum)
{
    std::optional<BlockSizes> blocks = BlockSizes::parse("1,7,512,33");
    ASSERT_TRUE(blocks);
    EXPECT_EQ(blocks->maximum(), 512);
    std::vector<int32_t> sizes;
    for (int i = 0; i < 6; ++i) {
        sizes.push_back(blocks->next());
    }
    EXPECT_EQ(sizes, (std::vector<int32_t> {1, 7, 512, 33, 1, 7}));
    EXPECT_EQ(blocks->describe(), "1,7,512,33");
}

TEST(BlockSizes, RandomSizesStayWithinTheMaximumAndRepeat)
{
    // Two parses of the same random text must give the same sequence, checked draw for draw over
    // 2000 draws.
    std::optional<BlockSizes> first = BlockSizes::parse("random:300");
    std::optional<BlockSizes> second = BlockSizes::parse("random:300");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->maximum(), 300);
    bool sawSmall = false;
    bool sawLarge = false;
    for (int i = 0; i < 2000; ++i) {
        const int32_t size = first->next();
        ASSERT_GE(size, 1);
        ASSERT_LE(size, 300);
        ASSERT_EQ(size, second->next());
        // Seeing one size under 10 and one over 290 shows the draws reach both ends of 1..300.
        sawSmall = sawSmall || size < 10;
        sawLarge = sawLarge || size > 290;
    }
    EXPECT_TRUE(sawSmall && sawLarge);
    // Without a maximum, "random" uses 1024.
    EXPECT_EQ(BlockSizes::parse("random")->maximum(), 1024);
}

TEST(BlockSizes, RefusesWhatIsNotABlockLength)
{
    // Each must give no value: empty text, zero, a negative length, trailing junk, empty list
    // entries, a missing or zero random maximum, a length too large, and a word.
    for (const char* text : {"", "0", "-4", "12x", "1,,2", "1,2,", "random:", "random:0", "2000000", "abc"}) {
        EXPECT_FALSE(BlockSizes::parse(text)) << text;
    }
}

} // namespace
} // namespace keltor::host
