// The host's main thread loads states, sends "Clear" and asks for the state
// while its audio thread processes blocks that load factory presets and move
// levels. Run under ThreadSanitizer in CI: any unsynchronised access between the
// two threads is a failure there. Here: no crash, only valid values, the main
// thread reads back exactly the state it set, whenever the audio thread takes
// it, and the last state loaded is the one in effect once audio stops.
#include "BundleProcessor.h"

#include "params/FactoryPresets.h"
#include "params/ParameterTable.h"

#include <algorithm>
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

// A host saves right after loading a state (a preset load, an undo) while its
// audio thread runs flat out: every save must hold the state just loaded, before
// and after the audio thread has taken it, with a "Clear" in between or not.
TEST_F(ConcurrencyTest, TheStateJustLoadedIsTheStateSavedWhileAudioRuns)
{
    ProcessingSetUp setUp;
    ASSERT_EQ(plugin->prepare(setUp), kResultOk);

    std::atomic<bool> running {true};
    std::atomic<int> blocks {0};
    std::thread audio([&] {
        host::ProcessBlock<float> block(2, 2, 512, 48000.0);
        for (int index = 0; running.load(); ++index) {
            fillTone(block.input(0), 512, index * 512);
            fillTone(block.input(1), 512, index * 512);
            processBlock(plugin->processor(), block, 512);
            ++blocks;
        }
    });

    constexpr int kTries = 1000;
    int staleRightAfter = 0;
    int staleAfterClear = 0;
    int staleOnceTaken = 0;
    for (int round = 0; round < kTries; ++round) {
        const std::vector<uint8_t> loaded = encodeState(presetState(round % 7 + 1, round));
        ASSERT_EQ(plugin->loadState(loaded), kResultOk);
        if (round % 2 == 1) {
            // Save while the audio thread is early in its next block, when it
            // may just have taken the state.
            const int seen = blocks.load();
            while (blocks.load() == seen) {
                std::this_thread::yield();
            }
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(round % 7 * 5);
            while (std::chrono::steady_clock::now() < until) {
            }
        }
        staleRightAfter += plugin->saveState() != loaded ? 1 : 0;
        if (round % 4 == 0) {
            EXPECT_EQ(plugin->sendMessage("Clear"), kResultOk);
            staleAfterClear += plugin->saveState() != loaded ? 1 : 0;
        }
        if (round % 50 == 0) {
            // Two more blocks: the audio thread has taken and published it.
            const int seen = blocks.load();
            while (blocks.load() < seen + 2) {
                std::this_thread::yield();
            }
            staleOnceTaken += plugin->saveState() != loaded ? 1 : 0;
        }
    }
    running = false;
    audio.join();
    EXPECT_EQ(staleRightAfter, 0) << staleRightAfter << " of " << kTries << " saves right after a load differ";
    EXPECT_EQ(staleAfterClear, 0) << staleAfterClear << " saves after a load and a \"Clear\" differ";
    EXPECT_EQ(staleOnceTaken, 0) << staleOnceTaken << " saves once the audio thread took the state differ";
}

// What the audio thread changes after taking a state (here a level automated in
// the next block) is saved from then on: the state loaded does not stick.
TEST_F(ConcurrencyTest, AudioThreadChangesAfterALoadedStateAreSaved)
{
    ProcessingSetUp setUp;
    ASSERT_EQ(plugin->prepare(setUp), kResultOk);
    host::ProcessBlock<float> block(2, 2, 512, 48000.0);
    const StateItems loaded = presetState(3, 5);
    ASSERT_EQ(plugin->loadState(encodeState(loaded)), kResultOk);
    ASSERT_EQ(processBlock(plugin->processor(), block, 512), kResultOk);
    EXPECT_EQ(plugin->stateItems(), loaded);

    block.inputChanges().addChange(Output, 0, 0.25);
    ASSERT_EQ(processBlock(plugin->processor(), block, 512), kResultOk);
    StateItems expected = loaded;
    const ParameterSpec& output = ParameterTable[Output];
    expected[Output] = 0.25 * (output.maxValue - output.minValue) + output.minValue;
    EXPECT_EQ(plugin->stateItems(), expected);
}

// Settings chosen in the editor while the audio thread runs flat out and moves a
// level now and then: a setting carries its own value alone, so the level the
// audio thread set last is the one saved, and every setting reads back at once.
TEST_F(ConcurrencyTest, SettingsChosenWhileAudioRunsKeepTheAudioThreadsChanges)
{
    ProcessingSetUp setUp;
    setUp.maxBlock = 64;
    ASSERT_EQ(plugin->prepare(setUp), kResultOk);

    const auto outputLevel = [](int round) { return (round % 9 + 1) / 10.0; };
    std::atomic<bool> running {true};
    std::atomic<int> requested {-1};
    std::atomic<int> applied {-1};
    std::atomic<int> blocks {0};
    std::thread audio([&] {
        host::ProcessBlock<float> block(2, 2, 64, 48000.0);
        for (int index = 0; running.load(); ++index) {
            fillTone(block.input(0), 64, index * 64);
            fillTone(block.input(1), 64, index * 64);
            const int round = requested.load();
            if (round != applied.load()) {
                block.inputChanges().addChange(Output, 0, outputLevel(round));
            }
            processBlock(plugin->processor(), block, 64);
            applied = round;
            ++blocks;
        }
    });

    const ParameterSpec& output = ParameterTable[Output];
    int setting = 0;
    bool levelsKept = true;
    for (int round = 0; round < 1000 && levelsKept; ++round) {
        requested = round;
        // Settings go on being chosen while the audio thread moves the level, and
        // for a few blocks after.
        int blocksAfter = -1;
        while (applied.load() != round || blocks.load() < blocksAfter) {
            if (blocksAfter < 0 && applied.load() == round) {
                blocksAfter = blocks.load() + 3;
            }
            ++setting;
            EXPECT_EQ(plugin->sendSetting(CyclicClearCaches, setting % 2), kResultOk);
            EXPECT_EQ(plugin->stateItems()[CyclicClearCaches], setting % 2);
        }
        const double expected = outputLevel(round) * (output.maxValue - output.minValue) + output.minValue;
        levelsKept = plugin->stateItems()[Output] == expected;
        EXPECT_TRUE(levelsKept) << "round " << round;
    }
    running = false;
    audio.join();
}

} // namespace
} // namespace keltor::test
