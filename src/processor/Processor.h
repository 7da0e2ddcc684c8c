// The plug-in's VST 3 audio component: the plain value of every parameter, the
// two engines (float and double samples, only the one of the host's sample size
// runs), the flag words the controller and editor read, and the host's
// life-cycle, state, message and block calls.
//
// Threads: the host calls process on its audio thread, everything else on its
// main thread (whichever thread built the processor). While the component is
// active the audio thread owns the engine: a state, a setting chosen in the editor
// or a "Clear" that arrives on the main thread is handed over and applied at the
// start of the next block (factory presets arrive as parameter changes of a block,
// on the audio thread already). One exception: a set-up on an active instance
// (some hosts make one after they stop calling process) applies directly, as
// deactivation, set-up and reactivation would. The main thread reads values and
// latency from copies the owner publishes, and answers getState with the values it
// set until the owner has published them. It alone calls restartComponent, for
// every change of the latency the host reads: from a timer on the host's run loop
// where the host offers one (through the host context, else through the
// controller's component handler, looked for again at main-thread calls until one
// is found), and at every main-thread call into the processor (onMainThreadIdle
// included). A main-thread call that brings a setting the latency depends on (a
// state, a setting, a value the controller was given) announces the latency it
// implies at once, ahead of the engine (LatencyReport).
#pragma once

#include "controller/ProcessorFlags.h"
#include "controller/ProcessorIdle.h"
#include "dsp/engine/CKeltorDSP.h"
#include "processor/ControllerLink.h"
#include "processor/CyclicClearTimer.h"
#include "processor/ExpectedLatencySettings.h"
#include "processor/LatencyReport.h"
#include "processor/MainThreadHandOver.h"
#include "processor/MainThreadTimer.h"
#include "processor/ProcessorState.h"
#include "processor/PublishedValues.h"
#include "sdk/AudioEffect.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Steinberg {
namespace Vst {

class Processor : public AudioEffect, public keltor::ProcessorIdle {
public:
    // How often the run-loop timer looks for a latency change to report.
    static constexpr uint32 kLatencyReportIntervalMs = 50;
    // How much audio an announced latency waits for values the host is still to
    // deliver in a block, before the engine's own figure holds again.
    static constexpr double kExpectedValuesGraceSeconds = 0.25;

    Processor();
    ~Processor() override;

    static FUnknown* createInstance(void* context);

    //--- IPluginBase
    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE;
    tresult PLUGIN_API terminate() SMTG_OVERRIDE;

    //--- IConnectionPoint
    tresult PLUGIN_API disconnect(IConnectionPoint* other) SMTG_OVERRIDE;
    tresult PLUGIN_API notify(IMessage* message) SMTG_OVERRIDE;

    //--- IComponent
    tresult PLUGIN_API setActive(TBool state) SMTG_OVERRIDE;
    tresult PLUGIN_API setState(IBStream* state) SMTG_OVERRIDE;
    tresult PLUGIN_API getState(IBStream* state) SMTG_OVERRIDE;

    //--- IAudioProcessor
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                          int32 numOuts) SMTG_OVERRIDE;
    tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) SMTG_OVERRIDE;
    uint32 PLUGIN_API getLatencySamples() SMTG_OVERRIDE;
    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) SMTG_OVERRIDE;
    tresult PLUGIN_API setProcessing(TBool state) SMTG_OVERRIDE;
    tresult PLUGIN_API process(ProcessData& data) SMTG_OVERRIDE;
    uint32 PLUGIN_API getTailSamples() SMTG_OVERRIDE;

    //--- IProcessContextRequirements
    // The system time drives the Cyclic Clear Caches timer.
    uint32 PLUGIN_API getProcessContextRequirements() SMTG_OVERRIDE;

    //--- ProcessorIdle (main thread; the linked controller calls it)
    // From the editor's idle: reports a latency change the audio thread has found, if any.
    void onMainThreadIdle() override;
    // Announces the latency that values the controller was given imply.
    void expectSettings(const keltor::ExpectedSetting* settings, int32 count) override;

private:
    // The engine of the current sample size: double for 64-bit set-ups, else float.
    template <typename Operation>
    decltype(auto) withEngine(Operation&& operation)
    {
        if (processSetup.symbolicSampleSize == kSample64) {
            return operation(doubleEngine);
        }
        return operation(floatEngine);
    }

    // Engine operations (ProcessorEngine.cpp), run by whichever thread owns the engine.
    template <typename T>
    void clearAndReportLatency(keltor::CKeltorDSP<T>& engine) noexcept;
    template <typename T>
    void storeAndApply(keltor::CKeltorDSP<T>& engine, int32 id, double plain) noexcept;
    template <typename T>
    void applyState(keltor::CKeltorDSP<T>& engine, const keltor::PlainValues& state) noexcept;
    template <typename T>
    void applyHandOver(keltor::CKeltorDSP<T>& engine, const keltor::HandOverRequest& request) noexcept;
    template <typename T>
    void onParameterChange(keltor::CKeltorDSP<T>& engine, ParamID id, ParamValue value) noexcept;
    template <typename T>
    void loadFactoryPreset(keltor::CKeltorDSP<T>& engine, int32 preset) noexcept;
    template <typename T>
    void pushAllValues(keltor::CKeltorDSP<T>& engine) noexcept;
    template <typename T>
    void publish(keltor::CKeltorDSP<T>& engine) noexcept;
    template <typename T>
    void publishLatency(keltor::CKeltorDSP<T>& engine) noexcept;

    // The block path (ProcessorBlock.cpp).
    template <typename T>
    void processBlock(keltor::CKeltorDSP<T>& engine, ProcessData& data) noexcept;
    // One stretch of a block that no change point splits.
    template <typename T>
    void processPart(keltor::CKeltorDSP<T>& engine, ProcessData& data, int32 start, int32 count,
                     bool& timerChecked) noexcept;
    template <typename T>
    bool blockFitsSetUp(const ProcessData& data) const noexcept;

    // Main thread. The set-up itself (rate, sample size, maximum block), applied to an
    // instance that is inactive or made so for it.
    tresult applySetUp(ProcessSetup& setup);
    // What activation and deactivation do to the engine and the flags, without
    // reporting the latency.
    tresult activateEngine();
    void deactivateEngine();
    // What processing on does.
    void startProcessing();

    // At every main-thread call: looks for the host's run loop while no timer runs,
    // withdraws an announcement the engine has caught up with, and reports a change
    // of the latency the host reads.
    void reportPendingLatency();
    // Withdraws an announcement the engine has caught up with.
    void settleLatency();
    void startLatencyTimer();
    // A setting chosen in the editor (the message "Setting").
    void takeSetting(IAttributeList* attributes);
    // What getState answers: the published values with the main thread's own
    // requests that the owner has not published yet.
    keltor::PlainValues mainThreadValues() const;
    // Announces the latency the main thread's values and the expected ones imply.
    void announceImpliedLatency();
    void takeBusFlagsFromBuses();
    void renameBuses();

    keltor::ControllerLink controller;
    keltor::FlagWord busFlagsKnown = 0;
    keltor::FlagWord statusFlags = keltor::StatusFlagSampleRateSupported;
    keltor::FlagWord busFlags = 0;
    uint64_t runFlags = 0;
    keltor::CyclicClearTimer cyclicClearTimer;
    // ParameterValues (ids 0..79) followed by SettingValues (ids 80..87).
    keltor::PlainValues values {};
    keltor::CKeltorDSP<float> floatEngine;
    keltor::CKeltorDSP<double> doubleEngine;

    keltor::MainThreadHandOver handOver;
    keltor::PublishedValues publishedValues;
    keltor::LatencyReport latency;
    keltor::MainThreadTimer latencyTimer;
    // The timer runs on the run loop the controller's component handler offers.
    bool latencyTimerOnHandler = false;
    std::atomic<bool> active {false};
    // The host has turned processing on and not off (or deactivated) since.
    bool processing = false;
    // The sample size whose engine has received every value so far.
    int32 engineSampleSize = kSample32;
    bool valuesChanged = false;
    // Serial of the last main-thread request the owner of the engine has taken
    // (published with the values and the latency).
    uint64_t takenSerial = 0;

    // Main thread.
    // Serial of the last request (state or setting) made; the last state set and
    // its serial, and each setting posted with its serial: what getState answers
    // until the owner of the engine has published them.
    struct PostedSetting {
        double plain = 0.0;
        uint64_t serial = 0; // 0: none
    };
    uint64_t postSerial = 0;
    uint64_t stateSerial = 0;
    keltor::PlainValues lastStateSet {};
    std::array<PostedSetting, keltor::kSettingCount> postedSettings {};
    keltor::ExpectedLatencySettings expectedSettings;
    // The host rate of the engine in use (-1 before the first set-up).
    int32 engineRate = -1;
};

} // namespace Vst
} // namespace Steinberg
