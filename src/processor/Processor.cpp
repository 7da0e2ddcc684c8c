#include "processor/Processor.h"

#include "controller/ComponentMessages.h"
#include "entry/KeltorIds.h"
#include "params/ParameterConversion.h"
#include "params/ParameterTable.h"
#include "processor/ImpliedLatency.h"
#include "processor/ParameterIntake.h"
#include "processor/PreferredLanguage.h"
#include "processor/SupportedSampleRates.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <cmath>
#include <cstring>
#include <new>

namespace Steinberg {
namespace Vst {

namespace {

// The largest maxSamplesPerBlock a set-up may ask for: the work buffers are
// sized for it (times the oversampling factor) before processing starts.
constexpr int32 kMaximumBlockSize = 1 << 20;

bool messageIdIs(IMessage& message, const char* id)
{
    const char* messageId = message.getMessageID();
    return messageId != nullptr && std::strcmp(messageId, id) == 0;
}

// The arrangement a bus takes for a requested one: mono for one speaker, stereo
// for anything else.
SpeakerArrangement supportedArrangement(SpeakerArrangement requested)
{
    return SpeakerArr::getChannelCount(requested) == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
}

} // namespace

Processor::Processor()
    : controller(&busFlags, &statusFlags, this)
    , floatEngine(values.data(), values.data() + keltor::kFirstSettingId)
    , doubleEngine(values.data(), values.data() + keltor::kFirstSettingId)
{
    setControllerClass(keltor::ControllerUID);
    values[keltor::FactoryPreset] = 0.0;
    for (int32 id = 1; id < keltor::kParameterCount; ++id) {
        values[static_cast<size_t>(id)] = id == keltor::Language
                                               ? keltor::defaultLanguageSetting()
                                               : keltor::ParameterTable[static_cast<size_t>(id)].defaultValue;
        withEngine([id](auto& engine) { engine.applyParameter(id); });
    }
    publishedValues.store(values, takenSerial);
}

Processor::~Processor() = default;

FUnknown* Processor::createInstance(void* context)
{
    return static_cast<IAudioProcessor*>(new Processor());
}

tresult PLUGIN_API Processor::initialize(FUnknown* context)
{
    if (AudioEffect::initialize(context) != kResultOk) {
        return kResultFalse;
    }
    addAudioInput(STR16("Stereo In"), SpeakerArr::kStereo);
    addAudioOutput(STR16("Stereo Out"), SpeakerArr::kStereo);
    // Where the host offers a run loop, latency changes found by the audio thread
    // reach the host within one interval, whatever else the host calls.
    startLatencyTimer();
    return kResultOk;
}

tresult PLUGIN_API Processor::terminate()
{
    if (active) {
        setActive(false);
    }
    latencyTimer.stop();
    controller.drop();
    return AudioEffect::terminate();
}

tresult PLUGIN_API Processor::disconnect(IConnectionPoint* other)
{
    const tresult result = AudioEffect::disconnect(other);
    if (result == kResultOk) {
        controller.drop();
        // The component handler's run loop is the controller's to give.
        if (latencyTimerOnHandler) {
            latencyTimer.stop();
        }
    }
    return result;
}

tresult PLUGIN_API Processor::notify(IMessage* message)
{
    if (message == nullptr) {
        return kInvalidArgument;
    }
    reportPendingLatency();
    if (messageIdIs(*message, keltor::kAddressMessageId)) {
        IAttributeList* attributes = message->getAttributes();
        int64 identity = 0;
        int64 serial = 0;
        if (peerConnection && attributes != nullptr
            && attributes->getInt(keltor::kControllerAttribute, identity) == kResultOk
            && attributes->getInt(keltor::kControllerSerialAttribute, serial) == kResultOk) {
            controller.accept(identity, serial);
        }
        reportPendingLatency();
        return kResultOk;
    }
    if (messageIdIs(*message, keltor::kClearMessageId)) {
        if (active) {
            handOver.postClear();
        } else {
            withEngine([this](auto& engine) {
                // Before the first set-up there is nothing to clear.
                if (engine.isSetUp()) {
                    clearAndReportLatency(engine);
                    publish(engine);
                }
            });
        }
        reportPendingLatency();
        return kResultOk;
    }
    if (messageIdIs(*message, keltor::kSettingMessageId)) {
        takeSetting(message->getAttributes());
        reportPendingLatency();
        return kResultOk;
    }
    // The base reads the attributes of the messages it knows without checking them.
    if (message->getAttributes() == nullptr) {
        return kResultFalse;
    }
    return AudioEffect::notify(message);
}

tresult PLUGIN_API Processor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                 SpeakerArrangement* outputs, int32 numOuts)
{
    reportPendingLatency();
    // One input and one output bus, changed only while the audio side is off.
    if (numIns != 1 || numOuts != 1 || inputs == nullptr || outputs == nullptr || active) {
        return kResultFalse;
    }
    const SpeakerArrangement input = supportedArrangement(inputs[0]);
    const SpeakerArrangement output = supportedArrangement(outputs[0]);
    getAudioInput(0)->setArrangement(input);
    getAudioOutput(0)->setArrangement(output);
    busFlagsKnown = 1;
    busFlags = (input == SpeakerArr::kStereo ? keltor::BusFlagStereoInput : 0)
               | (output == SpeakerArr::kStereo ? keltor::BusFlagStereoOutput : 0);
    renameBuses();

    controller.handFlagWords();
    controller.refreshEditorAfterBusChange();
    reportPendingLatency();
    return input == inputs[0] && output == outputs[0] ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Processor::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API Processor::getLatencySamples()
{
    // A main-thread call: an announcement the engine has caught up with gives way
    // to the engine's figure (reported at the next call that may report).
    settleLatency();
    return latency.samples();
}

tresult PLUGIN_API Processor::setupProcessing(ProcessSetup& setup)
{
    if (setup.maxSamplesPerBlock > kMaximumBlockSize) {
        return kResultFalse;
    }
    if (!active) {
        const tresult result = applySetUp(setup);
        reportPendingLatency();
        return result;
    }
    // Some hosts set up an instance they have activated, having only stopped calling
    // process (Qtractor, whenever it configures a plug-in's channels, session loads
    // included). The set-up applies here as setActive(false), setupProcessing,
    // setActive(true) and, while processing was on, setProcessing(true) would. This is
    // the one time the main thread writes the engine while the processor is active:
    // the host runs no process during a set-up. A sample size the base refuses changes
    // nothing, so the instance plays on as it was.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) {
        return kResultFalse;
    }
    const bool wasProcessing = processing;
    deactivateEngine();
    const tresult result = applySetUp(setup);
    const tresult activated = activateEngine();
    if (activated == kResultOk && wasProcessing) {
        startProcessing();
    }
    reportPendingLatency();
    return activated == kResultOk ? result : activated;
}

tresult Processor::applySetUp(ProcessSetup& setup)
{
    const keltor::FlagWord oldStatus = statusFlags;
    statusFlags |= keltor::StatusFlagSampleRateSupported;
    if (AudioEffect::setupProcessing(setup) != kResultOk) {
        return kResultFalse;
    }
    const int32 rate = keltor::wholeSampleRate(setup.sampleRate);
    if (!keltor::isSupportedSampleRate(rate)) {
        statusFlags &= ~keltor::StatusFlagSampleRateSupported;
    }
    if (((statusFlags ^ oldStatus) & keltor::StatusFlagSampleRateSupported) != 0) {
        controller.refreshEditorStatus();
    }
    if ((statusFlags & keltor::StatusFlagSampleRateSupported) == 0) {
        return kResultFalse;
    }
    withEngine([&](auto& engine) {
        // An engine that ran before, while the other sample size was in use, has
        // missed every change since: it takes all values again.
        if (processSetup.symbolicSampleSize != engineSampleSize && engine.isSetUp()) {
            pushAllValues(engine);
        }
        engineSampleSize = processSetup.symbolicSampleSize;
        engine.setSampleRate(rate);
        clearAndReportLatency(engine);
        publish(engine);
        engineRate = engine.hostRate();
    });
    // A latency announced at another rate is announced anew at this one.
    if (latency.isAnnouncing()) {
        announceImpliedLatency();
    }
    return kResultOk;
}

tresult PLUGIN_API Processor::setActive(TBool state)
{
    if (state) {
        const tresult activated = activateEngine();
        if (activated != kResultOk) {
            return activated;
        }
    } else {
        deactivateEngine();
        processing = false;
    }
    reportPendingLatency();
    return AudioEffect::setActive(state);
}

tresult Processor::activateEngine()
{
    if (busFlagsKnown == 0) {
        takeBusFlagsFromBuses();
    }
    try {
        withEngine([this](auto& engine) {
            if (!engine.isSetUp()) {
                return;
            }
            clearAndReportLatency(engine);
            if (processSetup.maxSamplesPerBlock >= 0) {
                engine.allocateBuffers(processSetup.maxSamplesPerBlock);
            }
            publish(engine);
        });
    } catch (const std::bad_alloc&) {
        withEngine([](auto& engine) { engine.freeBuffers(); });
        return kOutOfMemory;
    }
    active = true;
    return kResultOk;
}

void Processor::deactivateEngine()
{
    // The audio thread has stopped: what it has not taken yet is applied here.
    withEngine([this](auto& engine) {
        handOver.take([&](const keltor::HandOverRequest& request) { applyHandOver(engine, request); });
        engine.freeBuffers();
        publish(engine);
    });
    active = false;
}

tresult PLUGIN_API Processor::setProcessing(TBool state)
{
    // Hosts may call this on their audio thread, where restartComponent must not be
    // called: a latency change waits for the timer or the next main-thread call.
    processing = state != 0;
    if (state) {
        startProcessing();
    }
    return kResultOk;
}

void Processor::startProcessing()
{
    controller.handFlagWords();
    if (busFlagsKnown == 0) {
        takeBusFlagsFromBuses();
    }
    withEngine([this](auto& engine) {
        if (engine.isSetUp()) {
            clearAndReportLatency(engine);
            publish(engine);
        }
    });
}

uint32 PLUGIN_API Processor::getTailSamples()
{
    return 8192;
}

uint32 PLUGIN_API Processor::getProcessContextRequirements()
{
    return IProcessContextRequirements::kNeedSystemTime;
}

tresult PLUGIN_API Processor::setState(IBStream* state)
{
    if (state == nullptr) {
        return kResultFalse;
    }
    keltor::PlainValues incoming = publishedValues.load().values;
    if (!keltor::readProcessorState(*state, incoming)) {
        return kResultFalse;
    }
    lastStateSet = incoming;
    stateSerial = ++postSerial;
    // The state holds every setting: those posted or expected before it are replaced.
    postedSettings.fill({});
    expectedSettings.clear();
    if (active) {
        handOver.postState(incoming, stateSerial);
    } else {
        withEngine([&](auto& engine) {
            applyState(engine, incoming);
            takenSerial = stateSerial;
            publish(engine);
        });
    }
    // A session load while audio runs: the host hears of the latency it brings now,
    // not once the engine has faded the change in.
    announceImpliedLatency();
    reportPendingLatency();
    return kResultOk;
}

tresult PLUGIN_API Processor::getState(IBStream* state)
{
    if (state == nullptr) {
        return kResultFalse;
    }
    const keltor::PlainValues current = mainThreadValues();
    reportPendingLatency();
    return keltor::writeProcessorState(*state, current) ? kResultOk : kResultFalse;
}

keltor::PlainValues Processor::mainThreadValues() const
{
    // Until the owner of the engine has taken and published the last state set
    // here, that state is the current one; from then on the published values are,
    // with whatever the audio thread changed after it. Settings posted after either
    // count until the owner has published them.
    const keltor::PublishedSnapshot published = publishedValues.load();
    keltor::PlainValues current = published.takenSerial >= stateSerial ? published.values : lastStateSet;
    for (size_t index = 0; index < postedSettings.size(); ++index) {
        if (postedSettings[index].serial > published.takenSerial) {
            current[keltor::kFirstSettingId + index] = postedSettings[index].plain;
        }
    }
    return current;
}

void Processor::takeSetting(IAttributeList* attributes)
{
    // Outside input: a setting id and a finite value, made valid for its row.
    int64 id = 0;
    double normalized = 0.0;
    if (attributes == nullptr || attributes->getInt(keltor::kSettingIdAttribute, id) != kResultOk
        || attributes->getFloat(keltor::kSettingValueAttribute, normalized) != kResultOk
        || id < keltor::kFirstSettingId || id >= keltor::kParameterCount || !std::isfinite(normalized)) {
        return;
    }
    const auto setting = static_cast<int32>(id);
    const double plain = keltor::plainFromNormalized(keltor::ParameterTable[static_cast<size_t>(setting)], normalized);
    const uint64_t serial = ++postSerial;
    if (active) {
        postedSettings[static_cast<size_t>(setting - keltor::kFirstSettingId)] = {plain, serial};
        handOver.postSetting(setting, plain, serial);
    } else {
        withEngine([&](auto& engine) {
            storeAndApply(engine, setting, plain);
            takenSerial = serial;
            valuesChanged = true;
            publish(engine);
        });
    }
    // The processor holds the value itself now.
    expectedSettings.forget(setting);
    if (keltor::changesLatency(setting)) {
        announceImpliedLatency();
    }
}

void Processor::onMainThreadIdle()
{
    reportPendingLatency();
}

void Processor::expectSettings(const keltor::ExpectedSetting* settings, int32 count)
{
    // Only a value that differs from what the main thread sees, or expects already,
    // is still to come: the controller is also given the values the processor has.
    keltor::LatencySettings seen = keltor::latencySettingsOf(mainThreadValues());
    expectedSettings.applyTo(seen);
    bool expecting = false;
    for (int32 index = 0; settings != nullptr && index < count; ++index) {
        const keltor::ParameterIntake intake =
            keltor::interpretParameterChange(settings[index].id, settings[index].normalized);
        if (intake.action == keltor::ParameterIntake::Action::SetValue && keltor::changesLatency(intake.id)
            && keltor::latencySetting(seen, intake.id) != intake.plain) {
            expectedSettings.expect(intake.id, intake.plain);
            keltor::setLatencySetting(seen, intake.id, intake.plain);
            expecting = true;
        }
    }
    if (expecting) {
        latency.awaitHostValues();
        announceImpliedLatency();
    }
    reportPendingLatency();
}

void Processor::announceImpliedLatency()
{
    keltor::LatencySettings settings = keltor::latencySettingsOf(mainThreadValues());
    expectedSettings.applyTo(settings);
    latency.announce(keltor::impliedLatency(engineRate, settings), postSerial);
}

void Processor::reportPendingLatency()
{
    startLatencyTimer();
    settleLatency();
    // A change that finds no component handler yet stays marked for a later call.
    if (!latency.hasChange()) {
        return;
    }
    IComponentHandler* handler = controller.componentHandler();
    if (handler != nullptr && latency.takeChange()) {
        handler->restartComponent(kLatencyChanged);
    }
}

void Processor::settleLatency()
{
    const double grace = engineRate > 0 ? kExpectedValuesGraceSeconds * engineRate : 0.0;
    if (latency.settle(static_cast<uint64_t>(grace))) {
        expectedSettings.clear();
    }
}

void Processor::startLatencyTimer()
{
    // Some hosts offer their run loop only through the controller's component
    // handler, and only once the editor has been opened: it is looked for again
    // at every main-thread call until a timer runs.
    if (latencyTimer.isRunning()) {
        return;
    }
    const auto tick = [this] { reportPendingLatency(); };
    if (FUnknown* context = getHostContext()) {
        latencyTimerOnHandler = false;
        if (latencyTimer.start(context, kLatencyReportIntervalMs, tick)) {
            return;
        }
    }
    if (IComponentHandler* handler = controller.componentHandler()) {
        latencyTimerOnHandler = latencyTimer.start(handler, kLatencyReportIntervalMs, tick);
    }
}

void Processor::takeBusFlagsFromBuses()
{
    busFlagsKnown = 1;
    const AudioBus* input = getAudioInput(0);
    const AudioBus* output = getAudioOutput(0);
    busFlags = (input && SpeakerArr::getChannelCount(input->getArrangement()) == 2 ? keltor::BusFlagStereoInput : 0)
               | (output && SpeakerArr::getChannelCount(output->getArrangement()) == 2 ? keltor::BusFlagStereoOutput
                                                                                         : 0);
}

void Processor::renameBuses()
{
    getAudioInput(0)->setName((busFlags & keltor::BusFlagStereoInput) != 0 ? STR16("Stereo In") : STR16("Mono In"));
    getAudioOutput(0)->setName((busFlags & keltor::BusFlagStereoOutput) != 0 ? STR16("Stereo Out")
                                                                             : STR16("Mono Out"));
}

} // namespace Vst
} // namespace Steinberg
