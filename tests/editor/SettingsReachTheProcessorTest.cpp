// Settings chosen in the editor's settings menu reach the processor and the state it
// saves in a host that passes on to the processor only the edits of parameters marked
// automatable (the settings are not): the controller sends each choice to the
// processor itself, and a choice that moves the latency is reported to the host.
#include "EditorFixture.h"
#include "params/ParameterIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace keltor::test {
namespace {

using namespace Steinberg;
using host::HandlerCall;

struct ChosenSetting {
    const char* name;
    int entry;    // of the settings menu
    int subEntry; // of its submenu
    Vst::ParamID id;
    double value;    // plain, in the saved state
    uint32 latency;  // samples at 48 kHz
    size_t restarts; // latency reports
};

void PrintTo(const ChosenSetting& setting, std::ostream* out)
{
    *out << setting.name;
}

const ChosenSetting kChosenSettings[] = {
    {"SRC Phase Linear Phase", 6, 1, SrcPhase, 1.0, 32, 1},
    {"Latency Notification Off", 7, 0, LatencyNotification, 0.0, 0, 1},
    {"Cyclic Clear Caches On", 8, 1, CyclicClearCaches, 1.0, 3, 0},
    {"Language Japanese", 1, 1, Language, 1.0, 3, 0},
};

class SettingsReachTheProcessorTest : public EditorTest, public ::testing::WithParamInterface<ChosenSetting> {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // English in the processor and the controller, whatever the system prefers.
        StateItems items = plugin->stateItems();
        items[Language] = 0.0;
        ASSERT_EQ(plugin->loadState(encodeState(items)), kResultOk);
        setParam(Language, 0.0);
        handler().forwardAutomatableEdits(&controller(), &block.inputChanges());
        ASSERT_EQ(plugin->prepare({}), kResultOk);
        process(5);
    }

    void process(int blocks) { processTone(plugin->processor(), block, blocks, position); }

    size_t latencyRestarts() const { return handler().restartsWith(Vst::kLatencyChanged); }

    host::ProcessBlock<float> block {2, 2, 512, 48000.0};
    int64_t position = 0;
};

TEST_P(SettingsReachTheProcessorTest, AChoiceReachesTheProcessorAndItsSavedState)
{
    const ChosenSetting& setting = GetParam();
    ASSERT_EQ(plugin->processor().getLatencySamples(), 3u);
    ASSERT_NE(plugin->stateItems()[setting.id], setting.value);
    openEditor();
    const size_t restarts = latencyRestarts();
    const double normalized = controller().plainParamToNormalized(setting.id, setting.value);

    chooseSetting(setting.entry, setting.subEntry);
    // The host was told of the edit, and passes none of it on to the processor.
    const std::vector<HandlerCall>& calls = handler().calls();
    const HandlerCall edit {HandlerCall::Kind::PerformEdit, setting.id, normalized};
    EXPECT_NE(std::find(calls.begin(), calls.end(), edit), calls.end());
    EXPECT_EQ(block.inputChanges().getParameterCount(), 0);

    // Half a second of audio, with the host's other main-thread calls.
    for (int i = 0; i < 50; ++i) {
        process(1);
        plugin->saveState();
    }
    EXPECT_EQ(plugin->stateItems()[setting.id], setting.value);
    EXPECT_EQ(plugin->processor().getLatencySamples(), setting.latency);
    EXPECT_EQ(latencyRestarts(), restarts + setting.restarts);
}

std::string caseName(const ::testing::TestParamInfo<ChosenSetting>& info)
{
    std::string name = info.param.name;
    const auto notAlphanumeric = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; };
    std::replace_if(name.begin(), name.end(), notAlphanumeric, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Menu, SettingsReachTheProcessorTest, ::testing::ValuesIn(kChosenSettings), caseName);

// The host stub passes on the edits of automatable parameters (Up Sampling here),
// so the test above holds only because the settings are not.
TEST_F(EditorTest, TheHostStubPassesOnEditsOfAutomatableParametersOnly)
{
    host::ParameterChanges changes;
    handler().forwardAutomatableEdits(&controller(), &changes);
    handler().performEdit(UpSampling, 1.0);
    handler().performEdit(SrcPhase, 1.0);
    ASSERT_EQ(changes.getParameterCount(), 1);
    EXPECT_EQ(changes.getParameterData(0)->getParameterId(), static_cast<Vst::ParamID>(UpSampling));
}

} // namespace
} // namespace keltor::test
