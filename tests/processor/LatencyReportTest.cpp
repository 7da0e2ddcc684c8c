// Latency changes made while audio runs, as a host sees them through the bundle:
// each reaches the host with one restartComponent(kLatencyChanged), never from
// process itself; from the run loop's timer where the host offers one, else at
// the next main-thread call. At 48 kHz with Up Sampling 2 the latency is 3
// samples for "Minimum Phase" and 32 for "Linear Phase".
#include "BundleProcessor.h"

#include "host/RunLoop.h"
#include "params/ParameterIds.h"

#include <functional>
#include <string>

namespace keltor::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr int32 kBlock = 512;
// A block of 512 samples at 48 kHz lasts 10.7 ms; the run loop's clock moves on
// by 11 ms per block, as it would in real time.
constexpr uint64_t kBlockMs = 11;

class LatencyReportTest : public BundleProcessorTest {
protected:
    // Replaces the fixture's plug-in by one whose host offers the run loop (or none).
    void useHost(bool offersRunLoop)
    {
        plugin.reset();
        plugin = std::make_unique<BundleProcessor>(*module, offersRunLoop ? &runLoop : nullptr);
    }

    void TearDown() override
    {
        plugin.reset();
        // terminate unregistered the plug-in's timer.
        EXPECT_EQ(runLoop.timerCount(), 0u);
        BundleProcessorTest::TearDown();
    }

    size_t latencyRestarts() const
    {
        size_t count = 0;
        for (const host::HandlerCall& call : plugin->plugin().handler().calls()) {
            if (call.kind == host::HandlerCall::Kind::RestartComponent && (call.flags & kLatencyChanged) != 0) {
                ++count;
            }
        }
        return count;
    }

    // One block; with `tone` a test tone, else silence (under which a change of
    // Up Sampling or SRC Phase applies in that very block).
    void process(bool tone)
    {
        for (int32 channel = 0; channel < 2; ++channel) {
            if (tone) {
                fillTone(block.input(channel), kBlock, blockIndex * kBlock);
            } else {
                std::fill_n(block.input(channel), kBlock, 0.0f);
            }
        }
        ++blockIndex;
        ASSERT_EQ(processBlock(plugin->processor(), block, kBlock), kResultOk);
    }

    host::RunLoop runLoop;
    host::ProcessBlock<float> block {2, 2, kBlock, 48000.0};
    int64_t blockIndex = 0;
};

TEST_F(LatencyReportTest, TheRunLoopTimerLivesFromInitializeToTerminate)
{
    useHost(true);
    EXPECT_EQ(runLoop.timerCount(), 1u);
    useHost(false);
    EXPECT_EQ(runLoop.timerCount(), 0u);
}

// With sound playing, each change waits for the change fade; the timer reports it
// within one interval of the block that applies it, while processing goes on.
struct LiveChange {
    const char* name;
    ParamID id;
    ParamValue normalized;
    uint32 latency;
};

const LiveChange kLiveChanges[] = {
    {"SRC Phase Linear", SrcPhase, 1.0, 32},         {"Up Sampling 1", UpSampling, 1.0 / 3.0, 31},
    {"Latency Notification off", LatencyNotification, 0.0, 0},
    {"Latency Notification on", LatencyNotification, 1.0, 31},
    {"SRC Phase Minimum", SrcPhase, 0.0, 2},         {"Up Sampling 3", UpSampling, 1.0, 3},
};

TEST_F(LatencyReportTest, ChangesWhileSoundPlaysAreReportedByTheRunLoopTimer)
{
    useHost(true);
    ASSERT_EQ(plugin->prepare(ProcessingSetUp {}), kResultOk);
    ASSERT_EQ(plugin->processor().getLatencySamples(), 3u);
    for (int i = 0; i < 10; ++i) {
        process(true);
        runLoop.advance(kBlockMs);
    }
    size_t restarts = latencyRestarts();
    for (const LiveChange& change : kLiveChanges) {
        SCOPED_TRACE(change.name);
        block.inputChanges().addChange(change.id, 0, change.normalized);
        int blocks = 0;
        while (latencyRestarts() == restarts && blocks < 200) {
            process(true);
            ++blocks;
            runLoop.advance(kBlockMs);
        }
        EXPECT_EQ(latencyRestarts(), restarts + 1) << "no report through " << blocks << " blocks";
        EXPECT_LE(blocks, 12);
        EXPECT_EQ(plugin->processor().getLatencySamples(), change.latency);
        restarts = latencyRestarts();
        // Exactly one report per change.
        for (int i = 0; i < 20; ++i) {
            process(true);
            runLoop.advance(kBlockMs);
        }
        EXPECT_EQ(latencyRestarts(), restarts);
    }
}

// Without a run loop the change waits for the host's next main-thread call, any
// of them; process itself never reports.
struct MainThreadCall {
    const char* name;
    std::function<void(BundleProcessor&)> call;
};

const MainThreadCall kMainThreadCalls[] = {
    {"getState", [](BundleProcessor& plugin) { plugin.saveState(); }},
    {"setState", [](BundleProcessor& plugin) { plugin.loadState(plugin.saveState()); }},
    {"notify Clear", [](BundleProcessor& plugin) { plugin.sendMessage("Clear"); }},
    {"notify other", [](BundleProcessor& plugin) { plugin.sendMessage("Hello"); }},
    {"setActive off", [](BundleProcessor& plugin) { plugin.component().setActive(false); }},
    {"setBusArrangements",
     [](BundleProcessor& plugin) {
         SpeakerArrangement stereo[] = {SpeakerArr::kStereo};
         plugin.processor().setBusArrangements(stereo, 1, stereo, 1);
     }},
};

TEST_F(LatencyReportTest, WithoutARunLoopEveryMainThreadCallReports)
{
    for (const MainThreadCall& call : kMainThreadCalls) {
        SCOPED_TRACE(call.name);
        useHost(false);
        ASSERT_EQ(plugin->prepare(ProcessingSetUp {}), kResultOk);
        const size_t restarts = latencyRestarts();
        block.inputChanges().addChange(SrcPhase, 0, 1.0);
        for (int i = 0; i < 150; ++i) {
            process(false);
        }
        EXPECT_EQ(plugin->processor().getLatencySamples(), 32u);
        EXPECT_EQ(latencyRestarts(), restarts);
        call.call(*plugin);
        EXPECT_EQ(latencyRestarts(), restarts + 1);
    }
}

// setProcessing may come on the host's audio thread, so it never reports; the next
// main-thread call does.
TEST_F(LatencyReportTest, SetProcessingLeavesTheReportToTheNextMainThreadCall)
{
    useHost(false);
    ASSERT_EQ(plugin->prepare(ProcessingSetUp {}), kResultOk);
    const size_t restarts = latencyRestarts();
    block.inputChanges().addChange(SrcPhase, 0, 1.0);
    process(false);
    plugin->processor().setProcessing(false);
    plugin->processor().setProcessing(true);
    EXPECT_EQ(latencyRestarts(), restarts);
    plugin->saveState();
    EXPECT_EQ(latencyRestarts(), restarts + 1);
}

} // namespace
} // namespace keltor::test
