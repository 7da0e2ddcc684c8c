// Latency changes made while audio runs, as a host sees them through the bundle:
// each reaches the host with one restartComponent(kLatencyChanged), never from
// process itself; from the run loop's timer where the host offers one (through
// its host context or only through the controller's component handler), else at
// the next main-thread call. A main-thread call that brings a setting the latency
// depends on (a state, a value given to the controller) reports the latency it
// implies at once; the engine reaching it later reports nothing more, and a figure
// the engine never reaches gives way to the engine's own. At 48 kHz with Up
// Sampling 2 the latency is 3 samples for "Minimum Phase" and 32 for "Linear Phase".
#include "BundleProcessor.h"

#include "host/RunLoop.h"
#include "params/ParameterIds.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/common/memorystream.h"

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

// Where the host offers its run loop.
enum class RunLoopOffer { None, HostContext, ComponentHandler };

class LatencyReportTest : public BundleProcessorTest {
protected:
    // Replaces the fixture's plug-in by one whose host offers the run loop where given.
    void useHost(RunLoopOffer offer)
    {
        plugin.reset();
        plugin = std::make_unique<BundleProcessor>(*module, offer == RunLoopOffer::HostContext ? &runLoop : nullptr);
        if (offer == RunLoopOffer::ComponentHandler) {
            plugin->plugin().handler().offerRunLoop(&runLoop);
        }
    }

    // The host hands a component state to the controller.
    void controllerState(const std::vector<uint8_t>& bytes)
    {
        std::vector<uint8_t> copy = bytes;
        IPtr<MemoryStream> stream = owned(new MemoryStream(copy.data(), static_cast<TSize>(copy.size())));
        EXPECT_EQ(plugin->plugin().controller()->setComponentState(stream), kResultOk);
    }

    void TearDown() override
    {
        plugin.reset();
        // terminate unregistered the plug-in's timer.
        EXPECT_EQ(runLoop.timerCount(), 0u);
        BundleProcessorTest::TearDown();
    }

    size_t latencyRestarts() const { return plugin->plugin().handler().restartsWith(kLatencyChanged); }

    // One block; with `tone` a test tone, else silence (under which a change of
    // Up Sampling or SRC Phase applies in that very block).
    void process(bool tone, int32 count = kBlock)
    {
        for (int32 channel = 0; channel < 2; ++channel) {
            if (tone) {
                fillTone(block.input(channel), count, position);
            } else {
                std::fill_n(block.input(channel), count, 0.0f);
            }
        }
        position += count;
        ASSERT_EQ(processBlock(plugin->processor(), block, count), kResultOk);
    }

    // A new instance in a host that offers no run loop, prepared and playing ten tone blocks.
    void playWithoutARunLoop()
    {
        useHost(RunLoopOffer::None);
        ASSERT_EQ(plugin->prepare(ProcessingSetUp {}), kResultOk);
        for (int i = 0; i < 10; ++i) {
            process(true);
        }
    }

    // A tone block, then the host's other main-thread business: here it asks for
    // the state (any main-thread call would do).
    void expectLiveChangesReportedByTheTimer();

    void processWithMainThreadCall()
    {
        process(true);
        plugin->saveState();
    }

    // The state with these settings changed from the current one.
    std::vector<uint8_t> stateWith(double upSampling, double srcPhase, double latencyNotification)
    {
        StateItems items = plugin->stateItems();
        items[UpSampling] = upSampling;
        items[SrcPhase] = srcPhase;
        items[LatencyNotification] = latencyNotification;
        return encodeState(items);
    }

    host::RunLoop runLoop;
    host::ProcessBlock<float> block {2, 2, kBlock, 48000.0};
    int64_t position = 0;
};

TEST_F(LatencyReportTest, TheRunLoopTimerLivesFromInitializeToTerminate)
{
    useHost(RunLoopOffer::HostContext);
    EXPECT_EQ(runLoop.timerCount(), 1u);
    useHost(RunLoopOffer::None);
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

// Plays the live changes one after the other; only blocks and the run loop's time
// go on, no other main-thread call.
void LatencyReportTest::expectLiveChangesReportedByTheTimer()
{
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
        // Within 100 ms of audio (9 blocks).
        EXPECT_LE(blocks, 9);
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

TEST_F(LatencyReportTest, ChangesWhileSoundPlaysAreReportedByTheRunLoopTimer)
{
    useHost(RunLoopOffer::HostContext);
    ASSERT_EQ(plugin->prepare(ProcessingSetUp {}), kResultOk);
    ASSERT_EQ(plugin->processor().getLatencySamples(), 3u);
    for (int i = 0; i < 10; ++i) {
        process(true);
        runLoop.advance(kBlockMs);
    }
    expectLiveChangesReportedByTheTimer();
}

// A host that offers its run loop only through the component handler it gives the
// controller, from the start or only later (once its editor window has been
// opened): the timer runs there from the next main-thread call on.
TEST_F(LatencyReportTest, ARunLoopOfferedOnlyByTheComponentHandlerReportsChangesWhileSoundPlays)
{
    for (const bool offeredLater : {false, true}) {
        SCOPED_TRACE(offeredLater ? "offered while playing" : "offered from the start");
        useHost(offeredLater ? RunLoopOffer::None : RunLoopOffer::ComponentHandler);
        ASSERT_EQ(plugin->prepare(ProcessingSetUp {}), kResultOk);
        for (int i = 0; i < 10; ++i) {
            process(true);
            runLoop.advance(kBlockMs);
        }
        if (offeredLater) {
            EXPECT_EQ(runLoop.timerCount(), 0u);
            plugin->plugin().handler().offerRunLoop(&runLoop);
            process(true);
            EXPECT_EQ(runLoop.timerCount(), 0u);
            plugin->saveState();
        }
        EXPECT_EQ(runLoop.timerCount(), 1u);
        expectLiveChangesReportedByTheTimer();

        // Without its controller the processor has no one to report to: the timer
        // on the controller's handler goes with the link.
        plugin->stop();
        FUnknownPtr<IConnectionPoint> component(&plugin->component());
        FUnknownPtr<IConnectionPoint> controller(plugin->plugin().controller());
        ASSERT_EQ(component->disconnect(controller), kResultOk);
        EXPECT_EQ(runLoop.timerCount(), 0u);
        plugin->saveState();
        EXPECT_EQ(runLoop.timerCount(), 0u);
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
        useHost(RunLoopOffer::None);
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
    useHost(RunLoopOffer::None);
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

// A saved state loaded while sound plays, in a host that offers no run loop (and
// makes no other main-thread call meanwhile): the latency it brings is reported by
// setState itself and read at once, through every block of the change fade, and
// once the engine has faded the change in nothing more is reported.
struct LoadedState {
    const char* name;
    double upSampling;
    double srcPhase;
    double latencyNotification;
    uint32 latency;
};

const LoadedState kLoadedStates[] = {
    {"SRC Phase Linear", 2.0, 1.0, 1.0, 32},
    {"Up Sampling Off", 0.0, 0.0, 1.0, 0},
    {"Up Sampling 1 and SRC Phase Linear", 1.0, 1.0, 1.0, 31},
    {"Latency Notification off", 2.0, 1.0, 0.0, 0},
    {"Up Sampling 3, the same latency", 3.0, 0.0, 1.0, 3},
};

TEST_F(LatencyReportTest, AStateLoadedWhileSoundPlaysReportsItsLatencyAtOnceAndOnce)
{
    for (const LoadedState& loaded : kLoadedStates) {
        SCOPED_TRACE(loaded.name);
        ASSERT_NO_FATAL_FAILURE(playWithoutARunLoop());
        ASSERT_EQ(plugin->processor().getLatencySamples(), 3u);
        const size_t restarts = latencyRestarts();
        const size_t reported = loaded.latency != 3 ? 1 : 0;

        ASSERT_EQ(plugin->loadState(stateWith(loaded.upSampling, loaded.srcPhase, loaded.latencyNotification)),
                  kResultOk);
        EXPECT_EQ(latencyRestarts(), restarts + reported);
        EXPECT_EQ(plugin->processor().getLatencySamples(), loaded.latency);
        // 100 ms of audio in blocks of 64 samples: the first ones end inside the change
        // fade, when the engine's own figure is still the old one.
        for (int i = 0; i < 75; ++i) {
            process(true, 64);
            EXPECT_EQ(plugin->processor().getLatencySamples(), loaded.latency) << "block " << i;
        }
        EXPECT_EQ(latencyRestarts(), restarts + reported);
        // A second of audio with the host's main-thread calls.
        for (int i = 0; i < 100; ++i) {
            processWithMainThreadCall();
        }
        EXPECT_EQ(latencyRestarts(), restarts + reported);
        EXPECT_EQ(plugin->processor().getLatencySamples(), loaded.latency);
    }
}

// A processor state followed by the same state for the controller (a session load):
// one report, whichever holds the announcement.
TEST_F(LatencyReportTest, ASessionLoadWhileSoundPlaysIsReportedOnce)
{
    ASSERT_NO_FATAL_FAILURE(playWithoutARunLoop());
    const size_t restarts = latencyRestarts();
    const std::vector<uint8_t> session = stateWith(1.0, 1.0, 1.0);
    ASSERT_EQ(plugin->loadState(session), kResultOk);
    controllerState(session);
    EXPECT_EQ(latencyRestarts(), restarts + 1);
    EXPECT_EQ(plugin->processor().getLatencySamples(), 31u);
    for (int i = 0; i < 100; ++i) {
        processWithMainThreadCall();
    }
    EXPECT_EQ(latencyRestarts(), restarts + 1);
    EXPECT_EQ(plugin->processor().getLatencySamples(), 31u);
}

// Values given to the controller while sound plays are reported at once, ahead of
// the host's block that brings them. When a block does bring them, nothing more is
// reported; when none does (the host dropped them) or a later change replaces
// what was announced, the engine's own figure is reported once the announcement
// has waited long enough.
struct Announcement {
    enum class Source { ControllerValue, ControllerState, ProcessorState };

    const char* name;
    Source source;
    // ControllerValue: the id and its normalized value.
    ParamID id;
    ParamValue value;
    // What the host's next block brings: an id and its normalized value, or id -1.
    int32 deliveredId;
    ParamValue delivered;
    uint32 announced;
    uint32 settled;
};

using Source = Announcement::Source;

// The states of the table: Up Sampling 1 with "Linear Phase" (31), or "Linear Phase" (32).
const Announcement kAnnouncements[] = {
    {"SRC Phase given to the controller, delivered", Source::ControllerValue, SrcPhase, 1.0, SrcPhase, 1.0, 32, 32},
    {"SRC Phase given to the controller, dropped by the host", Source::ControllerValue, SrcPhase, 1.0, -1, 0.0, 32,
     3},
    {"Up Sampling given to the controller, delivered", Source::ControllerValue, UpSampling, 0.0, UpSampling, 0.0, 0,
     0},
    {"Latency Notification given to the controller, dropped by the host", Source::ControllerValue,
     LatencyNotification, 0.0, -1, 0.0, 0, 3},
    {"a state for the controller alone, never given to the processor", Source::ControllerState, 0, 0.0, -1, 0.0, 31,
     3},
    {"a state, replaced by SRC Phase from the next block", Source::ProcessorState, 0, 0.0, SrcPhase, 0.0, 32, 3},
};

TEST_F(LatencyReportTest, AnAnnouncedLatencyHoldsUntilTheEngineReachesItOrGivesWay)
{
    for (const Announcement& announcement : kAnnouncements) {
        SCOPED_TRACE(announcement.name);
        ASSERT_NO_FATAL_FAILURE(playWithoutARunLoop());
        ASSERT_EQ(plugin->processor().getLatencySamples(), 3u);
        const size_t restarts = latencyRestarts();

        switch (announcement.source) {
        case Source::ControllerValue:
            plugin->plugin().controller()->setParamNormalized(announcement.id, announcement.value);
            break;
        case Source::ControllerState:
            controllerState(stateWith(1.0, 1.0, 1.0));
            break;
        case Source::ProcessorState:
            ASSERT_EQ(plugin->loadState(stateWith(2.0, 1.0, 1.0)), kResultOk);
            break;
        }
        EXPECT_EQ(latencyRestarts(), restarts + 1);
        EXPECT_EQ(plugin->processor().getLatencySamples(), announcement.announced);
        if (announcement.deliveredId >= 0) {
            block.inputChanges().addChange(static_cast<ParamID>(announcement.deliveredId), 0, announcement.delivered);
        }
        for (int i = 0; i < 100; ++i) {
            processWithMainThreadCall();
        }
        const size_t reports = announcement.settled == announcement.announced ? 1 : 2;
        EXPECT_EQ(latencyRestarts(), restarts + reports);
        EXPECT_EQ(plugin->processor().getLatencySamples(), announcement.settled);
    }
}

} // namespace
} // namespace keltor::test
