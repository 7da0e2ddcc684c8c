#include "processor/Processor.h"

#include "controller/ComponentMessages.h"
#include "entry/KeltorIds.h"
#include "params/ParameterTable.h"
#include "processor/PreferredLanguage.h"
#include "processor/SupportedSampleRates.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"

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
    publishedValues.store(values, appliedStateSerial);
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
    latencyTimer.start(context, kLatencyReportIntervalMs, [this] { reportPendingLatency(); });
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
    return latency.samples();
}

tresult PLUGIN_API Processor::setupProcessing(ProcessSetup& setup)
{
    if (active || setup.maxSamplesPerBlock > kMaximumBlockSize) {
        return kResultFalse;
    }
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
    });
    reportPendingLatency();
    return kResultOk;
}

tresult PLUGIN_API Processor::setActive(TBool state)
{
    if (state) {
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
    } else {
        // The audio thread has stopped: what it has not taken yet is applied here.
        withEngine([this](auto& engine) {
            handOver.take([&](const keltor::HandOverRequest& request) { applyHandOver(engine, request); });
            engine.freeBuffers();
            publish(engine);
        });
        active = false;
    }
    reportPendingLatency();
    return AudioEffect::setActive(state);
}

tresult PLUGIN_API Processor::setProcessing(TBool state)
{
    // Hosts may call this on their audio thread, where restartComponent must not be
    // called: a latency change waits for the timer or the next main-thread call.
    if (!state) {
        return kResultOk;
    }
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
    return kResultOk;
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
    ++stateSerial;
    if (active) {
        handOver.postState(incoming, stateSerial);
    } else {
        withEngine([&](auto& engine) {
            applyState(engine, incoming, stateSerial);
            publish(engine);
        });
    }
    reportPendingLatency();
    return kResultOk;
}

tresult PLUGIN_API Processor::getState(IBStream* state)
{
    if (state == nullptr) {
        return kResultFalse;
    }
    // Until the owner of the engine has applied and published the last state set
    // here, that state is the current one; from then on the published values are,
    // with whatever the audio thread changed after it.
    const keltor::PublishedSnapshot published = publishedValues.load();
    const keltor::PlainValues& current = published.stateSerial == stateSerial ? published.values : lastStateSet;
    reportPendingLatency();
    return keltor::writeProcessorState(*state, current) ? kResultOk : kResultFalse;
}

void Processor::onMainThreadIdle()
{
    reportPendingLatency();
}

void Processor::reportPendingLatency()
{
    // A change that finds no component handler yet stays marked for a later call.
    if (!latency.hasChange()) {
        return;
    }
    IComponentHandler* handler = controller.componentHandler();
    if (handler != nullptr && latency.takeChange()) {
        handler->restartComponent(kLatencyChanged);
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
