// The message "Setting", a setting chosen in the editor, as the processor takes it
// through the bundle: checked as outside input, seen by getState at once, applied
// by the audio thread while it runs and directly while inactive, and reported to
// the host at once when it moves the latency.
#include "BundleProcessor.h"

#include "params/ParameterIds.h"
#include "params/ParameterTable.h"

#include <limits>
#include <string>

namespace keltor::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

class SettingMessageTest : public BundleProcessorTest {
protected:
    size_t latencyRestarts() const { return plugin->plugin().handler().restartsWith(kLatencyChanged); }

    void process(int blocks) { processTone(plugin->processor(), block, blocks, position); }

    host::ProcessBlock<float> block {2, 2, 512, 48000.0};
    int64_t position = 0;
};

// What a setting message makes of the item it names: ids 80 to 87 only, finite
// values only, taken as normalized and made valid for the row.
struct OutsideSetting {
    const char* name;
    int64_t id;
    double value;
    int32 item;      // the item that changes, or -1 for none
    double expected; // its value
};

// From a state with Language English, Shows Tooltips off, SRC Phase "Linear Phase"
// and Cyclic Clear Caches on.
const OutsideSetting kOutsideSettings[] = {
    {"Cyclic Clear Caches off", CyclicClearCaches, 0.0, CyclicClearCaches, 0.0},
    {"Language Japanese", Language, 1.0, Language, 1.0},
    {"Zoom 150 %", Zoom, 0.5, Zoom, 2.0},
    {"Zoom between entries", Zoom, 0.3, Zoom, 1.0},
    {"SRC Phase below the range", SrcPhase, -2.0, SrcPhase, 0.0},
    {"Shows Tooltips above the range", ShowsTooltips, 5.0, ShowsTooltips, 1.0},
    {"an audio parameter", Output, 0.25, -1, 0.0},
    {"the preset index", 0, 0.5, -1, 0.0},
    {"an id past the settings", 88, 1.0, -1, 0.0},
    {"a negative id", -85, 1.0, -1, 0.0},
    {"not a number", SrcPhase, std::numeric_limits<double>::quiet_NaN(), -1, 0.0},
    {"minus infinity", CyclicClearCaches, -std::numeric_limits<double>::infinity(), -1, 0.0},
};

TEST_F(SettingMessageTest, OnlyValidSettingsAreTakenAndMadeValidForTheirRow)
{
    for (const bool active : {false, true}) {
        for (const OutsideSetting& setting : kOutsideSettings) {
            SCOPED_TRACE(std::string(setting.name) + (active ? ", active" : ", inactive"));
            plugin = std::make_unique<BundleProcessor>(*module);
            if (active) {
                ASSERT_EQ(plugin->prepare({}), kResultOk);
            }
            StateItems expected = plugin->stateItems();
            expected[Language] = 0.0;
            expected[ShowsTooltips] = 0.0;
            expected[SrcPhase] = 1.0;
            expected[CyclicClearCaches] = 1.0;
            ASSERT_EQ(plugin->loadState(encodeState(expected)), kResultOk);
            EXPECT_EQ(plugin->sendSetting(setting.id, setting.value), kResultOk);
            if (setting.item >= 0) {
                expected[static_cast<size_t>(setting.item)] = setting.expected;
            }
            // The main thread sees its own change at once, before any block.
            EXPECT_EQ(plugin->stateItems(), expected);
            if (active) {
                process(2);
                EXPECT_EQ(plugin->stateItems(), expected);
            }
        }
    }
}

// Settings taken by the audio thread in one block, and the block's own parameter
// changes, all count; the main thread sees each setting at once; deactivation
// applies what no block has taken yet.
TEST_F(SettingMessageTest, SettingsAndTheAudioThreadsChangesAllCount)
{
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    StateItems expected = plugin->stateItems();
    ASSERT_EQ(plugin->sendSetting(CyclicClearCaches, 1.0), kResultOk);
    ASSERT_EQ(plugin->sendSetting(Language, 1.0), kResultOk);
    block.inputChanges().addChange(Output, 0, 0.25);
    process(1);
    expected[CyclicClearCaches] = 1.0;
    expected[Language] = 1.0;
    expected[Output] = 0.25 * (ParameterTable[Output].maxValue - ParameterTable[Output].minValue)
                       + ParameterTable[Output].minValue;
    EXPECT_EQ(plugin->stateItems(), expected);
    ASSERT_EQ(plugin->sendSetting(Language, 0.0), kResultOk);
    expected[Language] = 0.0;
    EXPECT_EQ(plugin->stateItems(), expected);
    process(1);
    EXPECT_EQ(plugin->stateItems(), expected);
    plugin->stop();
    EXPECT_EQ(plugin->stateItems(), expected);
}

// SRC Phase and Latency Notification move the latency: the host is told at once,
// once, and the audio thread's engine then reaches the figure told.
struct LatencySetting {
    const char* name;
    int64_t id;
    double value;
    uint32 latency;
};

const LatencySetting kLatencySettings[] = {
    {"SRC Phase Linear", SrcPhase, 1.0, 32},
    {"Latency Notification off", LatencyNotification, 0.0, 0},
};

TEST_F(SettingMessageTest, ASettingThatMovesTheLatencyIsReportedAtOnceAndOnce)
{
    for (const bool active : {true, false}) {
        for (const LatencySetting& setting : kLatencySettings) {
            SCOPED_TRACE(std::string(setting.name) + (active ? ", while sound plays" : ", while inactive"));
            plugin = std::make_unique<BundleProcessor>(*module);
            ASSERT_EQ(plugin->prepare({}), kResultOk);
            if (active) {
                process(5);
            } else {
                plugin->stop();
            }
            ASSERT_EQ(plugin->processor().getLatencySamples(), 3u);
            const size_t restarts = latencyRestarts();
            ASSERT_EQ(plugin->sendSetting(setting.id, setting.value), kResultOk);
            EXPECT_EQ(latencyRestarts(), restarts + 1);
            EXPECT_EQ(plugin->processor().getLatencySamples(), setting.latency);
            if (!active) {
                ASSERT_EQ(plugin->prepare({}), kResultOk);
            }
            for (int i = 0; i < 50; ++i) {
                process(1);
                plugin->saveState();
            }
            EXPECT_EQ(latencyRestarts(), restarts + 1);
            EXPECT_EQ(plugin->processor().getLatencySamples(), setting.latency);
        }
    }
}

} // namespace
} // namespace keltor::test
