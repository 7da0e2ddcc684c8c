// The host's main thread loads states, sends "Clear" and asks for the state
// while its audio thread processes blocks that load factory presets and move
// levels. Run under ThreadSanitizer in CI: any unsynchronised access between the
// two threads is a failure there. Here: no crash, only valid values, and the
// last state loaded is the one in effect once audio stops.
#include "BundleProcessor.h"

#include "params/FactoryPresets.h"
#include "params/ParameterTable.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace keltor::test {
namespace {

using namespace Steinberg;

// A state made from factory preset `preset` with a few settings moved.
StateItems presetState(int preset, int variant)
{
    StateItems items = defaultStateItems(0.0);
    for (size_t id = 1; id < kAudioParameterCount; ++id) {
        items[id] = FactoryPresetTable[static_cast<size_t>(preset)][id];
    }
    items[Input] = -10.0 + variant % 20;
    items[Bypass] = variant % 9 == 0 ? 1.0 : 0.0;
    items[UpSampling] = variant % 4;
    items[SrcPhase] = variant % 2;
    return items;
}

bool isValidState(const StateItems& items)
{
    for (size_t id = 1; id < items.size(); ++id) {
        const double value = items[id];
        if (!std::isfinite(value) || value < ParameterTable[id].minValue || value > ParameterTable[id].maxValue) {
            return false;
        }
    }
    return true;
}

using ConcurrencyTest = BundleProcessorTest;

TEST_F(ConcurrencyTest, MainThreadRequestsWhileAudioRunsAreHandedOver)
{
    ProcessingSetUp setUp;
    setUp.maxBlock = 256;
    ASSERT_EQ(plugin->prepare(setUp), kResultOk);

    std::atomic<bool> running {true};
    std::atomic<int> blocks {0};
    std::atomic<bool> audioFailed {false};
    std::thread audio([&] {
        host::ProcessBlock<float> block(2, 2, 256, 48000.0);
        for (int index = 0; running.load(); ++index) {
            fillTone(block.input(0), 256, index * 256);
            fillTone(block.input(1), 256, index * 256);
            if (index % 7 == 0) {
                block.inputChanges().addChange(kFactoryPresetParamId, 0, (index / 7 % 7 + 1) / 23.0);
            }
            if (index % 5 == 0) {
                block.inputChanges().addChange(Output, 0, (index % 11) / 10.0);
            }
            if (processBlock(plugin->processor(), block, 256) != kResultOk) {
                audioFailed = true;
            }
            for (int i = 0; i < 256; ++i) {
                if (!std::isfinite(block.output(0)[i]) || !std::isfinite(block.output(1)[i])) {
                    audioFailed = true;
                }
            }
            ++blocks;
        }
    });

    for (int round = 0; round < 300; ++round) {
        EXPECT_EQ(plugin->loadState(encodeState(presetState(round % 7 + 1, round))), kResultOk);
        if (round % 3 == 0) {
            EXPECT_EQ(plugin->sendMessage("Clear"), kResultOk);
        }
        const std::vector<uint8_t> saved = plugin->saveState();
        EXPECT_EQ(saved.size(), 704u);
        EXPECT_TRUE(isValidState(decodeState(saved)));
        plugin->processor().getLatencySamples();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Let the audio thread take the last request before stopping it.
    const int seen = blocks.load();
    while (blocks.load() < seen + 3) {
        std::this_thread::yield();
    }
    running = false;
    audio.join();
    EXPECT_FALSE(audioFailed.load());
    EXPECT_GT(blocks.load(), 0);

    // Handed over but not taken by any block yet: the state reads back, and
    // deactivation applies it.
    const std::vector<uint8_t> last = encodeState(presetState(5, 1234));
    ASSERT_EQ(plugin->loadState(last), kResultOk);
    EXPECT_EQ(plugin->saveState(), last);
    plugin->stop();
    EXPECT_EQ(plugin->saveState(), last);
}

} // namespace
} // namespace keltor::test
