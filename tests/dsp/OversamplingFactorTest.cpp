/*
 * Checks the mapping from host rate and Up Sampling choice 0..3 to the main stage's oversampling
 * factor, and that a choice outside that list gives 1.
 */
#include "dsp/engine/OversamplingFactor.h"

#include <gtest/gtest.h>

#include <array>

namespace keltor {
namespace {

TEST(OversamplingFactorTest, MainStageRunsAtTheChosenBandForEverySupportedRate)
{
    struct Case {
        int32_t hostRate;
        std::array<int32_t, 4> factors; // Up Sampling 0..3
    };
    // The pairs 65536/65537 and 262144/262145 pin the edges: a rate exactly at the bound keeps the
    // larger factors, and one hertz above halves each factor, down to 1.
    const Case cases[] = {
        {44100, {1, 2, 4, 8}},  {48000, {1, 2, 4, 8}},  {88200, {1, 1, 2, 4}},  {96000, {1, 1, 2, 4}},
        {176400, {1, 1, 1, 2}}, {192000, {1, 1, 1, 2}}, {352800, {1, 1, 1, 1}}, {384000, {1, 1, 1, 1}},
        {705600, {1, 1, 1, 1}}, {768000, {1, 1, 1, 1}}, {65536, {1, 2, 4, 8}},  {65537, {1, 1, 2, 4}},
        {131072, {1, 1, 2, 4}}, {262144, {1, 1, 1, 2}}, {262145, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        for (int32_t u = 0; u < 4; ++u) {
            EXPECT_EQ(oversamplingFactor(c.hostRate, u), c.factors[static_cast<std::size_t>(u)])
                << c.hostRate << " Hz, Up Sampling " << u;
        }
    }
}

TEST(OversamplingFactorTest, ValueOutsideTheListCountsAsOff)
{
    // -1 and 4 lie outside 0..3 and give 1, the same as Off.
    EXPECT_EQ(oversamplingFactor(48000, -1.0), 1);
    EXPECT_EQ(oversamplingFactor(48000, 4.0), 1);
}

} // namespace
} // namespace keltor
