// The circuit-part value texts: a part's value from its knob position, with
// two decimals and a unit prefix.
#include "editor/PartsValueText.h"
#include "params/ParameterIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace keltor::test {
namespace {

struct PrefixCase {
    double value;
    const char* text;
};

TEST(PartsValueTextTest, UnitPrefixes)
{
    // NaN prints like zero. The prefixes step by 1000, so 999 stays without a prefix and 1000
    // becomes "1.00k"; 0.5 becomes "500.00m".
    const std::vector<PrefixCase> cases = {
        {0.0, "0.00"},
        {std::numeric_limits<double>::quiet_NaN(), "0.00"},
        {1e9, "1.00G"},
        {2.2e6, "2.20M"},
        {470000.0, "470.00k"},
        {1000.0, "1.00k"},
        {999.0, "999.00"},
        {10.0, "10.00"},
        {1.0, "1.00"},
        {0.5, "500.00m"},
        {0.001, "1.00m"},
        {330e-6, "330.00u"},
        {1e-6, "1.00u"},
        {680e-9, "680.00n"},
        {1e-9, "1.00n"},
        {470e-12, "470.00p"},
        {-1.0, "-999999995904.00p"}, // 1e12 in single precision,
    };
    for (const PrefixCase& c : cases)
        EXPECT_EQ(formatWithUnitPrefix(c.value), c.text) << c.value;
}

TEST(PartsValueTextTest, FixedNotationHasExactlyTheDecimalsAsked)
{
    // Fixed notation keeps exactly the decimals asked for: -0.125 to one decimal gives "-0.1", and
    // 1e20 with none prints all 21 digits.
    EXPECT_EQ(toFixedString(470.0, 2), "470.00");
    EXPECT_EQ(toFixedString(6.0f, 2), "6.00");
    EXPECT_EQ(toFixedString(-0.125, 1), "-0.1");
    EXPECT_EQ(toFixedString(1e20, 0), "100000000000000000000");
}

struct PartCase {
    int32_t tag;
    double position;    // 0..10
    double presenceType;
    const char* text;
};

TEST(PartsValueTextTest, PartValuesOfTheLabelledParts)
{
    const std::vector<PartCase> cases = {
        {R9, 8.0, 0, "470.00k"},
        {R9, 8.1, 0, "506.00k"},
        {R21, 10.0, 0, "1.00G"},
        {R21, 0.0, 0, "0.00"},
        {R21, 6.0, 0, "100.00k"},
        {C1, 2.0, 0, "680.00n"},
        {C1, 10.0, 0, "330.00u"},
        {C1, 0.0, 0, "0.00"},
        {C7, 0.0, 0, "0.00"},
        {C6, 5.0, 0, "470.00p"},
        {C3, 6.0, 0, "22.00n"},
        {VR5, 8.0, 0, "250.00k"},
        {VR7, 10.0, 0, "1.00M"},
        {VR8, 5.0, 0, "5.00k"},
        {VR8, 5.0, 1, "25.00k"},
        {C12, 4.0, 0, "100.00n"},
        {C12, 10.0, 0, "1.00u"},
        {R17, 0.0, 0, "10.00"},
        {R34, 0.0, 0, "0.00"},
    };
    for (const PartCase& c : cases) {
        ASSERT_TRUE(hasPartValue(c.tag)) << c.tag;
        // partValue takes the tag, the position as a 0..1 value and again as 0..10, and the
        // presence type. VR8 at 5 gives "5.00k" with type 0 and "25.00k" with type 1.
        EXPECT_EQ(formatWithUnitPrefix(partValue(c.tag, c.position / 10.0, c.position, c.presenceType)), c.text)
            << "tag " << c.tag << " at " << c.position;
    }
    // DumpingFactor and Boost have no part value.
    EXPECT_FALSE(hasPartValue(DumpingFactor));
    EXPECT_FALSE(hasPartValue(Boost));
}

} // namespace
} // namespace keltor::test
