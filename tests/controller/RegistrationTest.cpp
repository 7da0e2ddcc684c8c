// What a host sees of the controller after initialize: parameters, units and
// the factory-preset program list, through the built bundle.
#include "ControllerHarness.h"
#include "ControllerQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace keltor::test {
namespace {

using namespace Steinberg;
using Steinberg::Vst::ParameterInfo;

// Also the id of the root unit's program list and of the program list itself.
constexpr Vst::ParamID kPrst = 0x70727374;
// Single-letter flag aliases keep each table row on one line; they are bit flags and combine with
// |.
constexpr int32 A = ParameterInfo::kCanAutomate;
constexpr int32 L = ParameterInfo::kIsList;
constexpr int32 P = ParameterInfo::kIsProgramChange;
constexpr int32 B = ParameterInfo::kIsBypass;

// One expected row; stepCount is 0 for a continuous range, n - 1 for a list of n entries and 1 for
// a switch, e.g. 3 for the four Input Source entries and 23 for the 24 programs.
struct ExpectedParameter {
    Vst::ParamID id;
    const char* title;
    const char* units;
    int32 flags;
    int32 stepCount;
    Vst::UnitID unitId;
    double defaultNormalized;
};

// The host's parameter list, in order; defaults are the table defaults, normalized.
const std::vector<ExpectedParameter> kExpectedParameters = {
    {kPrst, "Factory Preset", "", L | P, 23, 0, 0.0},
    {1, "Bypass", "", A | B, 1, 0, 0.0},
    {3, "Input Source", "", A | L, 3, 0, 0.0},
    {4, "Up Sampling", "", A | L, 3, 0, 2.0 / 3.0},
    {6, "Input", "dB", A, 0, 0, 0.5},
    {7, "Output", "dB", A, 0, 0, 0.5},
    {10, "Gate Threshold", "dB", A, 0, 0, 0.5},
    {11, "Ambience", "", A, 0, 0, 0.2},
    {12, "Ch.Mode", "", A | L, 8, 1, 0.5},
    {13, "Attenuator", "", A | L, 8, 1, 7.0 / 8.0},
    {14, "PRESENCE", "", A, 0, 1, 0.6},
    {15, "BASS", "", A, 0, 1, 0.2},
    {16, "MIDDLE", "", A, 0, 1, 0.4},
    {17, "TREBLE", "", A, 0, 1, 0.7},
    {18, "LOUDNESS1", "", A, 0, 1, 1.0},
    {19, "LOUDNESS2", "", A, 0, 1, 0.0},
    {20, "Master", "", A, 0, 1, 1.0},
    {21, "PPI Volume", "", A, 0, 1, 1.0},
    {22, "Low", "", A, 0, 1, 0.5},
    {23, "High", "", A, 0, 1, 0.7},
    {24, "Boost", "dB", A, 0, 1, 0.0},
    {25, "P.Tube Bias", "V", A, 0, 1, 15.5 / 30.0},
    {26, "Presence Type", "", A | L, 1, 1, 0.0},
    {27, "Bypass Master", "", A, 1, 0, 1.0},
    {28, "Dumping Factor", "", A, 0, 1, 0.5},
    {29, "R1", "", A, 0, 1, 0.275},
    {30, "R2", "", A, 0, 1, 0.275},
    {35, "R7", "", A, 0, 1, 0.9},
    {36, "R8", "", A, 0, 1, 0.9},
    {37, "R9", "", A, 0, 1, 0.8},
    {38, "R10", "", A, 0, 1, 0.8},
    {39, "R11", "", A, 0, 1, 0.275},
    {40, "R12", "", A, 0, 1, 0.6},
    {41, "R13", "", A, 0, 1, 0.45},
    {43, "R17", "", A, 0, 1, 0.5},
    {44, "R18", "", A, 0, 1, 0.5},
    {46, "R20", "", A, 0, 1, 0.6},
    {47, "R21 (NFB)", "", A, 0, 1, 0.6},
    {48, "R22", "", A, 0, 1, 0.875},
    {49, "R23", "", A, 0, 1, 0.7},
    {50, "R24", "", A, 0, 1, 0.7},
    {51, "R25", "", A, 0, 1, 0.9},
    {52, "R34", "", A, 0, 1, 0.35},
    {53, "R35", "", A, 0, 1, 0.35},
    {54, "R44", "", A, 0, 1, 0.9},
    {56, "R46", "", A, 0, 1, 0.9},
    {57, "VR3", "", A, 0, 1, 1.0},
    {58, "VR4", "", A, 0, 1, 1.0},
    {59, "VR4 Master", "", A, 0, 1, 1.0},
    {60, "VR5", "", A, 0, 1, 0.8},
    {61, "VR6", "", A, 0, 1, 0.4},
    {62, "VR7", "", A, 0, 1, 1.0},
    {63, "VR8", "", A, 0, 1, 0.5},
    {64, "C1", "", A, 0, 1, 0.2},
    {65, "C2", "", A, 0, 1, 1.0},
    {66, "C3", "", A, 0, 1, 0.6},
    {67, "C4", "", A, 0, 1, 0.6},
    {68, "C5", "", A, 0, 1, 0.4},
    {69, "C6", "", A, 0, 1, 0.5},
    {70, "C7", "", A, 0, 1, 0.0},
    {71, "C8", "", A, 0, 1, 0.5},
    {72, "C9", "", A, 0, 1, 0.6},
    {73, "C10", "", A, 0, 1, 0.6},
    {74, "C26", "", A, 0, 1, 0.5},
    {75, "C12", "", A, 0, 1, 0.4},
    {76, "C27", "", A, 0, 1, 0.6},
    {77, "C14", "", A, 0, 1, 0.6},
    {78, "C15", "", A, 0, 1, 0.2},
    {79, "C16", "", A, 0, 1, 0.6},
    {80, "Language", "", L, 1, 0, 0.0},
    {81, "Shows Tooltips", "", 0, 1, 0, 1.0},
    {82, "Zoom", "", L, 4, 0, 0.0},
    {83, "Shows Parts Value", "", 0, 1, 0, 1.0},
    {84, "Knob Mode", "", L, 1, 0, 0.0},
    {85, "SRC Phase", "", L, 1, 0, 0.0},
    {86, "Latency Notification", "", 0, 1, 0, 1.0},
    {87, "Cyclic Clear Caches (during no input)", "", 0, 1, 0, 0.0},
};

// Ids inside the span 1 to 87 that the table skips; 87 ids minus these 11 leave the 76 numbered
// rows, and the program change makes 77.
const std::vector<Vst::ParamID> kNotAvailableIds = {2, 5, 8, 9, 31, 32, 33, 34, 42, 45, 55};

// Each test starts from a controller the harness has already initialized, which the tests rely on
// when they read parameters at once and when they expect a second initialize to be refused.
class RegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        harness = ControllerHarness::fromBundle(error);
        ASSERT_TRUE(harness) << error;
    }

    std::unique_ptr<ControllerHarness> harness;
};

TEST_F(RegistrationTest, HostSeesTheParametersInOrderWithTheirInformation)
{
    const std::vector<ParameterInfo> infos = parameterInfos(harness->controller());
    // 77 parameters: 76 numbered ids plus the program change.
    ASSERT_EQ(harness->controller().getParameterCount(), 77);
    ASSERT_EQ(infos.size(), kExpectedParameters.size());
    for (std::size_t index = 0; index < infos.size(); ++index) {
        const ExpectedParameter& expected = kExpectedParameters[index];
        const ParameterInfo& info = infos[index];
        SCOPED_TRACE("index " + std::to_string(index) + ", id " + std::to_string(expected.id));
        EXPECT_EQ(info.id, expected.id);
        EXPECT_EQ(utf8(info.title), expected.title);
        EXPECT_EQ(utf8(info.units), expected.units);
        EXPECT_EQ(info.flags, expected.flags);
        EXPECT_EQ(info.stepCount, expected.stepCount);
        EXPECT_EQ(info.unitId, expected.unitId);
        // Defaults are the table defaults normalized, e.g. Up Sampling's entry 2 of 4 entries
        // gives 2/3, and P.Tube Bias's -34.5 in -50 to -20 gives 15.5/30.
        EXPECT_NEAR(info.defaultNormalizedValue, expected.defaultNormalized, 1e-12);
        // Before any state arrives each parameter holds its default.
        EXPECT_NEAR(harness->controller().getParamNormalized(info.id), expected.defaultNormalized, 1e-12);
    }
}

TEST_F(RegistrationTest, NotAvailableIdsAndTheResetCommandHaveNoParameter)
{
    std::vector<Vst::ParamID> ids = kNotAvailableIds;
    // 0 lies below the first id, and 88 one past the last.
    ids.push_back(0);
    ids.push_back(0x72657374); // 'rest'
    ids.push_back(88);
    for (Vst::ParamID id : ids) {
        SCOPED_TRACE("id " + std::to_string(id));
        // An unregistered id gives no text, reads as 0.0 and is absent from the host's list.
        EXPECT_FALSE(valueText(harness->controller(), id, 0.5).has_value());
        EXPECT_EQ(harness->controller().getParamNormalized(id), 0.0);
        for (const ParameterInfo& info : parameterInfos(harness->controller()))
            EXPECT_NE(info.id, id);
    }
    // Only the not-available ids are checked for a kResultFalse refusal of setParamNormalized; the
    // extra three are not set.
    for (Vst::ParamID id : kNotAvailableIds)
        EXPECT_EQ(harness->controller().setParamNormalized(id, 0.5), kResultFalse);
}

struct ExpectedEntries {
    Vst::ParamID id;
    std::vector<std::string> entries;
};

// Every list, read back entry by entry at its normalized values k / (n - 1).
TEST_F(RegistrationTest, ListsOfferTheirEntriesInOrder)
{
    std::vector<std::string> programs = {"No Preset", "1987X", "JMP 1987", "1959SLP", "1959RR",
                                         "Bassman Tone Stack", "Custom", "JCM800 2203"};
    // Eight named programs, padded with "Empty" up to the 24 of the program list.
    programs.resize(24, "Empty");
    const std::vector<ExpectedEntries> lists = {
        {kPrst, programs},
        {3, {"Left", "Right", "Avg L+R", "Sum L+R"}},
        {4, {"Off", "88.2/96kHz", "176.4/192kHz", "352.8/384kHz"}},
        {12, {"Ch.1 High", "Ch.1 Low", "Ch.2 High", "Ch.2 Low", "Jump", "Parallel", "Cascade", "Ch.High", "Ch.Low"}},
        {13, {"Bypass", "100%", "90%", "80%", "70%", "55%", "40%", "20%", "1%/5%"}},
        {26, {"1959/1987", "2203/2204"}},
        {80, {"English", "Japanese"}},
        {82, {"100%", "125%", "150%", "175%", "200%"}},
        {84, {"Linear", "Circular"}},
        {85, {"Minimum Phase", "Linear Phase"}},
    };
    for (const ExpectedEntries& list : lists) {
        // Entry k is asked for at k / (n - 1), the value a host sends for it, e.g. 0, 1/3, 2/3 and
        // 1 for Input Source's four entries, which must give plain 0 to 3 exactly.
        const auto last = static_cast<double>(list.entries.size() - 1);
        for (std::size_t k = 0; k < list.entries.size(); ++k) {
            SCOPED_TRACE("id " + std::to_string(list.id) + ", entry " + std::to_string(k));
            EXPECT_EQ(valueText(harness->controller(), list.id, static_cast<double>(k) / last), list.entries[k]);
            EXPECT_EQ(harness->controller().normalizedParamToPlain(list.id, static_cast<double>(k) / last),
                      static_cast<double>(k));
        }
    }
}

TEST_F(RegistrationTest, UnitsAreRootAndAmp)
{
    Vst::IUnitInfo& units = harness->units();
    // Two units, whose ids 0 and 1 are the only unitId values in the parameter table.
    ASSERT_EQ(units.getUnitCount(), 2);
    Vst::UnitInfo root{};
    Vst::UnitInfo amp{};
    ASSERT_EQ(units.getUnitInfo(0, root), kResultOk);
    ASSERT_EQ(units.getUnitInfo(1, amp), kResultOk);
    EXPECT_EQ(root.id, 0);
    EXPECT_EQ(root.parentUnitId, Vst::kNoParentUnitId);
    EXPECT_EQ(utf8(root.name), "Root");
    // The program list hangs on the root unit; the Amp unit has none.
    EXPECT_EQ(root.programListId, static_cast<Vst::ProgramListID>(kPrst));
    EXPECT_EQ(amp.id, 1);
    EXPECT_EQ(amp.parentUnitId, 0);
    EXPECT_EQ(utf8(amp.name), "Amp");
    EXPECT_EQ(amp.programListId, Vst::kNoProgramListId);

    Vst::UnitInfo missing{};
    // Index 2 is one past the last unit; -1 checks that negative indices are refused.
    EXPECT_NE(units.getUnitInfo(2, missing), kResultOk);
    EXPECT_NE(units.getUnitInfo(-1, missing), kResultOk);
}

TEST_F(RegistrationTest, ProgramListHoldsTheTwentyFourFactoryPresetNames)
{
    Vst::IUnitInfo& units = harness->units();
    ASSERT_EQ(units.getProgramListCount(), 1);
    Vst::ProgramListInfo list{};
    ASSERT_EQ(units.getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(list.id, static_cast<Vst::ProgramListID>(kPrst));
    EXPECT_EQ(utf8(list.name), "Factory Preset");
    // 24 programs, matching the program change's stepCount of 23.
    ASSERT_EQ(list.programCount, 24);

    std::vector<std::string> names;
    for (int32 program = 0; program < list.programCount; ++program) {
        Vst::String128 name{};
        ASSERT_EQ(units.getProgramName(list.id, program, name), kResultOk);
        names.push_back(utf8(name));
    }
    std::vector<std::string> expected = {"No Preset", "1987X", "JMP 1987", "1959SLP", "1959RR",
                                         "Bassman Tone Stack", "Custom", "JCM800 2203"};
    expected.resize(24, "Empty");
    EXPECT_EQ(names, expected);

    Vst::String128 name{};
    // Program index 24 is one past the last.
    EXPECT_NE(units.getProgramName(list.id, 24, name), kResultOk);
}

TEST_F(RegistrationTest, SecondInitializeIsRefusedAndAddsNothing)
{
    // A second initialize with the same context is refused, and the counts show nothing was
    // registered twice.
    EXPECT_EQ(harness->controller().initialize(&harness->hostContext()), kResultFalse);
    EXPECT_EQ(harness->controller().getParameterCount(), 77);
    EXPECT_EQ(harness->units().getUnitCount(), 2);
    EXPECT_EQ(harness->units().getProgramListCount(), 1);
}

TEST_F(RegistrationTest, TerminateReleasesAndAFreshInitializeRegistersAgain)
{
    // Terminate must empty every list, so the initialize after it starts from nothing.
    ASSERT_EQ(harness->controller().terminate(), kResultOk);
    EXPECT_EQ(harness->controller().getParameterCount(), 0);
    EXPECT_EQ(harness->units().getUnitCount(), 0);
    EXPECT_EQ(harness->units().getProgramListCount(), 0);

    // Registers the full table again, not an addition to old entries.
    ASSERT_EQ(harness->controller().initialize(&harness->hostContext()), kResultOk);
    EXPECT_EQ(parameterInfos(harness->controller()).size(), kExpectedParameters.size());
    EXPECT_EQ(harness->units().getUnitCount(), 2);
}

TEST_F(RegistrationTest, OutOfRangeParameterIndexIsRefused)
{
    ParameterInfo info{};
    EXPECT_NE(harness->controller().getParameterInfo(-1, info), kResultOk);
    // 77 is one past the last index, 76.
    EXPECT_NE(harness->controller().getParameterInfo(77, info), kResultOk);
}

} // namespace
} // namespace keltor::test
