/*
 * Checks partTaperOf and lookupPartValue. partTaperOf gives each audio parameter id a PartTaper by
 * the kind of part it stands for; lookupPartValue reads a part value from that taper at a knob
 * position. The first test classifies rows by the prefix of their table name. The second looks up
 * sample rows at their table defaults in both double and float.
 */
#include "params/ParameterTable.h"
#include "params/PartTapers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace keltor {
namespace {

TEST(PartTapers, EveryCircuitPartHasATaperByItsKind)
{
    // Parts are named R.., VR.. and C..; the knobs and switches before them have no part taper.
    for (int32_t id = 0; id < kAudioParameterCount; ++id) {
        const std::string name = ParameterTable[static_cast<std::size_t>(id)].name;
        const PartTaper taper = partTaperOf(id);
        SCOPED_TRACE(name);
        // Rows before R1 get None. VR names are tested before the R branch, since the final branch
        // asserts that every remaining name starts with C.
        if (id < R1) {
            EXPECT_EQ(taper, PartTaper::None);
        } else if (name.rfind("VR", 0) == 0) {
            EXPECT_TRUE(taper == PartTaper::PotResistance || taper == PartTaper::PresencePot);
        } else if (name[0] == 'R') {
            EXPECT_TRUE(taper == PartTaper::R10 || taper == PartTaper::R100 || taper == PartTaper::R1k);
        } else {
            ASSERT_EQ(name[0], 'C');
            EXPECT_TRUE(taper == PartTaper::C10p || taper == PartTaper::C220p || taper == PartTaper::C150n ||
                        taper == PartTaper::PresenceCapacitor);
        }
    }
    // Language, a settings row beyond the audio range, also has no part taper.
    EXPECT_EQ(partTaperOf(Language), PartTaper::None);
}

TEST(PartTapers, DefaultPartValues)
{
    const struct {
        int32_t id;
        int32_t presenceRow;
        double expected;
    } cases[] = {
        {R1, 0, 820},     {R17, 0, 470},    {R21, 0, 100000}, {R46, 0, 1e6},    {R16, 0, 1e6},
        {C12, 0, 1e-7},   {C2, 0, 3.3e-4},  {C7, 0, 1.5e-7},  {C27, 0, 1e-9},   {C16, 0, 2.2e-8},
        {VR3, 0, 1e6},    {VR6, 0, 25000},  {VR8, 0, 5000},   {VR8, 1, 25000},  {VR8, 9, 5000},
    };
    for (const auto& c : cases) {
        const double knob = ParameterTable[static_cast<std::size_t>(c.id)].defaultValue;
        const double value = lookupPartValue<double>(partTaperOf(c.id), knob, c.presenceRow);
        EXPECT_NEAR(value, c.expected, c.expected * 1e-12) << c.id;
        const float single = lookupPartValue<float>(partTaperOf(c.id), static_cast<float>(knob), c.presenceRow);
        // Float results get a 4e-6 relative band, double ones 1e-12.
        EXPECT_NEAR(single, c.expected, c.expected * 4e-6) << c.id;
    }
    // None yields 0 at any knob position tested here.
    EXPECT_EQ(lookupPartValue<double>(PartTaper::None, 5.0, 0), 0.0);
}

} // namespace
} // namespace keltor
