// Parameter changes from the host's queues: the last point of each queue,
// conversion by parameter kind, not-available rows, the program change 'prst'
// and the Reset id. Seen through the component state the processor saves.
#include "BundleProcessor.h"

#include "params/FactoryPresets.h"
#include "params/ParameterTable.h"

#include <limits>

namespace keltor::test {
namespace {

using namespace Steinberg;

// Each test starts from an instance prepared with a default set-up; if prepare fails, gtest skips
// the test body, so no test runs against an unprepared processor.
class ParameterIntakeTest : public BundleProcessorTest {
protected:
    void SetUp() override
    {
        BundleProcessorTest::SetUp();
        ASSERT_EQ(plugin->prepare({}), kResultOk);
    }

    // Sends the changes in one block of 64 samples.
    void send(std::initializer_list<std::pair<Vst::ParamID, double>> changes)
    {
        // Points go in at offsets 0, 1, 2 and so on within the 64-sample block, so three points
        // for one id form one queue whose last point sits at offset 2.
        int32 offset = 0;
        for (const auto& [id, value] : changes) {
            ASSERT_TRUE(block.inputChanges().addChange(id, offset++, value));
        }
        ASSERT_EQ(processBlock(plugin->processor(), block, 64), kResultOk);
    }

    // The id is used directly as the row index into the state items, so item returns the plain
    // value the processor would save for that parameter.
    double item(int32 id) { return plugin->stateItems()[static_cast<size_t>(id)]; }

    // Two channels in and out with room for 512 samples at 48 kHz; send processes only the first
    // 64 of them.
    host::ProcessBlock<float> block {2, 2, 512, 48000.0};
};

TEST_F(ParameterIntakeTest, OnlyTheLastPointOfAQueueCounts)
{
    send({{GateThreshold, 0.2}, {GateThreshold, 0.5}, {GateThreshold, 0.8}});
    // GateThreshold runs from -130 to -80, a range of 50, so the last point gives 0.8 * 50 - 130 =
    // -90; the earlier points would have given -120 and -105.
    EXPECT_DOUBLE_EQ(item(GateThreshold), -90.0);
}

// One row: the normalized value sent and the plain value the saved state must then hold.
struct ConversionCase {
    int32 id;
    double normalized;
    double plain;
};

// Continuous: v * range + min; List: 0 at 0, else ceil(v * entries) - 1; Switch: 1 above 0.5.
const ConversionCase kConversionCases[] = {
    {GateThreshold, 0.5, -105.0}, {GateThreshold, 0.0, -130.0}, {GateThreshold, 1.0, -80.0},
    {Input, 0.75, 12.5},          {PTubeBias, 0.5, -35.0},
    {InputSource, 0.0, 0.0},      {InputSource, 0.25, 0.0},     {InputSource, 0.2500001, 1.0},
    {InputSource, 1.0 / 3.0, 1.0}, {InputSource, 1.0, 3.0},     {ChMode, 0.5, 4.0},
    {ChMode, 0.111, 0.0},         {ChMode, 0.1111112, 1.0},     {Zoom, 0.5, 2.0},
    {Bypass, 0.5, 0.0},           {Bypass, 0.5000001, 1.0},     {BypassMaster, 0.0, 0.0},
    {SrcPhase, 1.0, 1.0},
    // Values a host should never send: taken as the nearest end, or the default.
    {Output, 7.0, 25.0},          {Output, -2.0, -25.0},
    {Output, std::numeric_limits<double>::quiet_NaN(), 0.0},
};

// Names a failing case by id and the value sent; the plain value is already shown as the
// expectation.
void PrintTo(const ConversionCase& c, std::ostream* out)
{
    *out << "id " << c.id << " at " << c.normalized;
}

class ConversionTest : public ParameterIntakeTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ConversionTest, ConvertsByParameterKind)
{
    const ConversionCase& c = GetParam();
    // Worked List cases: InputSource has four entries, so 0.25 gives ceil(1.0) - 1 = 0 and
    // 0.2500001 gives ceil(1.0000004) - 1 = 1; ChMode has nine, so 0.5 gives ceil(4.5) - 1 = 4.
    send({{static_cast<Vst::ParamID>(c.id), c.normalized}});
    EXPECT_DOUBLE_EQ(item(c.id), c.plain);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, ConversionTest, ::testing::ValuesIn(kConversionCases));

TEST_F(ParameterIntakeTest, NotAvailableParametersKeepTheirDefaults)
{
    // Each unavailable row gets both extremes, 0.0 and then 1.0, so its value can move in neither
    // direction.
    for (int32 id = 1; id < kParameterCount; ++id) {
        if (!isAvailable(id)) {
            send({{static_cast<Vst::ParamID>(id), 0.0}});
            send({{static_cast<Vst::ParamID>(id), 1.0}});
            EXPECT_EQ(item(id), ParameterTable[static_cast<size_t>(id)].defaultValue) << "id " << id;
        }
    }
    // One row is checked against a fixed value as well as against the table.
    EXPECT_EQ(item(Stereoizer), 1.0);
}

TEST_F(ParameterIntakeTest, ResetAndUnknownIdsChangeNothing)
{
    // The whole saved state is compared byte for byte, so a change to any item fails the test.
    const std::vector<uint8_t> before = plugin->saveState();
    // The Reset id at 1.0 and the ids 88, 1000 and the largest int32 all go in one block, and none
    // of them may change any saved item.
    send({{kResetParamId, 1.0}, {88, 0.5}, {1000, 0.5}, {0x7FFFFFFF, 0.5}});
    EXPECT_EQ(plugin->saveState(), before);
}

// The normalized value times 23 is the program number; only programs 1 to 7 load a factory preset.
struct ProgramCase {
    double normalized;
    int32 preset; // 0: nothing is loaded
};

// 7/23 loads preset 7, while 0.0, 8/23 (program 8) and 1.0 (program 23) load nothing.
const ProgramCase kProgramCases[] = {
    {1.0 / 23.0, 1}, {2.0 / 23.0, 2}, {7.0 / 23.0, 7}, {0.0, 0}, {8.0 / 23.0, 0}, {1.0, 0},
};

void PrintTo(const ProgramCase& c, std::ostream* out)
{
    *out << "program " << c.normalized * 23.0 << " of 23";
}

class ProgramChangeTest : public ParameterIntakeTest, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(ProgramChangeTest, LoadsFactoryPresetsOneToSevenButNeverTheInputLevel)
{
    // Start away from every preset: all knobs at 0, Input at +5 dB.
    for (int32 id = ChMode; id < kAudioParameterCount; ++id) {
        // Unavailable rows are skipped, because the earlier test shows that they keep their
        // defaults whatever is sent.
        if (isAvailable(id)) {
            send({{static_cast<Vst::ParamID>(id), 0.0}});
        }
    }
    // Input runs from -25 to 25, so 0.6 * 50 - 25 = +5 dB; the same rule maps the table's 0.75 to
    // 12.5.
    send({{Input, 0.6}});
    const StateItems before = plugin->stateItems();
    // Stops here unless the start differs from every preset's Input, which is what the final check
    // relies on.
    ASSERT_EQ(before[Input], 5.0);

    send({{kFactoryPresetParamId, GetParam().normalized}});
    const StateItems after = plugin->stateItems();
    for (int32 id = 1; id < kParameterCount; ++id) {
        const auto row = static_cast<size_t>(id);
        // A row takes the preset's value only when a preset loads, the row is not Input and the id
        // is below kAudioParameterCount; every other row keeps its value from before the program
        // change.
        const bool loaded = GetParam().preset != 0 && id != Input && id < kAudioParameterCount;
        const double expected =
            loaded ? FactoryPresetTable[static_cast<size_t>(GetParam().preset)][row] : before[row];
        EXPECT_EQ(after[row], expected) << "id " << id;
    }
    // Input stays at +5 dB for every case, including presets 1 to 7.
    EXPECT_EQ(after[Input], 5.0);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramChangeTest, ::testing::ValuesIn(kProgramCases));

} // namespace
} // namespace keltor::test
