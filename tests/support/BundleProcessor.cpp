/*
 * Drives one plug-in instance of the loaded bundle for tests: turning the component state's bytes
 * into 88 doubles and back, starting and stopping processing, saving and loading state through
 * memory streams, sending messages to the component's connection point, and feeding blocks of a
 * test tone. prepare records what it turned on, and the destructor's stop turns exactly that off.
 * The fixture loads the bundle for each test and destroys the plug-in before the module it came
 * from.
 */
#include "BundleProcessor.h"

#include "params/ParameterTable.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/common/memorystream.h"

#include <bit>
#include <cmath>
#include <numbers>
#include <string>

namespace keltor::test {

using namespace Steinberg;

StateItems decodeState(const std::vector<uint8_t>& bytes)
{
    StateItems items {};
    for (size_t item = 0; item < items.size() && (item + 1) * 8 <= bytes.size(); ++item) {
        uint64_t bits = 0;
        // Bytes are read from 7 down to 0, each shifted up, so byte 0 ends lowest: little-endian.
        // Items past the end of a short input stay 0.0, and bytes beyond 704 are ignored.
        for (int byte = 7; byte >= 0; --byte) {
            bits = (bits << 8) | bytes[item * 8 + static_cast<size_t>(byte)];
        }
        items[item] = std::bit_cast<double>(bits);
    }
    return items;
}

std::vector<uint8_t> encodeState(const StateItems& items)
{
    std::vector<uint8_t> bytes;
    for (double value : items) {
        uint64_t bits = std::bit_cast<uint64_t>(value);
        // Low byte first, giving 8·88 = 704 bytes.
        for (int byte = 0; byte < 8; ++byte) {
            bytes.push_back(static_cast<uint8_t>(bits & 0xFF));
            bits >>= 8;
        }
    }
    return bytes;
}

StateItems defaultStateItems(double language)
{
    StateItems items {};
    // Id 0 keeps 0.0; ParameterTable is indexed by id and needs at least 88 entries.
    for (size_t id = 1; id < items.size(); ++id) {
        items[id] = ParameterTable[id].defaultValue;
    }
    items[Language] = language;
    return items;
}

BundleProcessor::BundleProcessor(host::BundleModule& module, Linux::IRunLoop* runLoop)
{
    std::string error;
    instance = host::PluginInstance::create(module, error, runLoop);
    if (!instance) {
        ADD_FAILURE() << error;
        // Thrown after reporting, so no object without an instance is left to use.
        throw std::runtime_error(error);
    }
}

BundleProcessor::~BundleProcessor()
{
    stop();
}

tresult BundleProcessor::prepare(const ProcessingSetUp& setUp)
{
    const Vst::ProcessSetup processSetup {Vst::kRealtime, setUp.sampleSize, setUp.maxBlock, setUp.sampleRate};
    const host::ProcessingStart start =
        host::startProcessing(component(), processor(), setUp.input, setUp.output, processSetup, setUp.order);
    // Ored with earlier starts, so a second prepare cannot clear what a first one turned on.
    started.active = started.active || start.active;
    started.processing = started.processing || start.processing;
    return start.result;
}

void BundleProcessor::stop()
{
    host::stopProcessing(component(), processor(), started);
}

std::vector<uint8_t> BundleProcessor::saveState()
{
    // owned() adopts the new stream's single reference.
    IPtr<MemoryStream> stream = owned(new MemoryStream);
    EXPECT_EQ(component().getState(stream), kResultOk);
    const auto* data = reinterpret_cast<const uint8_t*>(stream->getData());
    return std::vector<uint8_t>(data, data + stream->getSize());
}

tresult BundleProcessor::loadState(const std::vector<uint8_t>& bytes)
{
    // The stream is handed a writable pointer while `bytes` is const; the copy lives until
    // setState returns.
    std::vector<uint8_t> copy = bytes;
    IPtr<MemoryStream> stream =
        owned(new MemoryStream(copy.data(), static_cast<TSize>(copy.size())));
    return component().setState(stream);
}

IPtr<Vst::IMessage> BundleProcessor::makeMessage(const char* id)
{
    void* object = nullptr;
    TUID messageId;
    std::memcpy(messageId, Vst::IMessage::iid, sizeof(TUID));
    // The IMessage iid serves as both class and interface id; on failure null comes back, and
    // notify then returns kResultFalse.
    if (instance->hostContext().createInstance(messageId, messageId, &object) != kResultOk) {
        return nullptr;
    }
    IPtr<Vst::IMessage> message = owned(static_cast<Vst::IMessage*>(object));
    message->setMessageID(id);
    return message;
}

tresult BundleProcessor::notify(Vst::IMessage* message)
{
    if (message == nullptr) {
        return kResultFalse;
    }
    FUnknownPtr<Vst::IConnectionPoint> connection(instance->component());
    // kNoInterface when the component has no IConnectionPoint.
    return connection ? connection->notify(message) : kNoInterface;
}

tresult BundleProcessor::sendMessage(const char* id, std::optional<int64_t> controller)
{
    IPtr<Vst::IMessage> message = makeMessage(id);
    if (message && controller) {
        message->getAttributes()->setInt("Controller", *controller);
    }
    return notify(message);
}

tresult BundleProcessor::sendSetting(int64_t id, double normalized)
{
    IPtr<Vst::IMessage> message = makeMessage("Setting");
    if (message) {
        message->getAttributes()->setInt("Id", id);
        message->getAttributes()->setFloat("Value", normalized);
    }
    return notify(message);
}

void BundleProcessorTest::SetUp()
{
    std::string error;
    module = host::BundleModule::load(KELTOR_BUNDLE_PATH, error);
    ASSERT_TRUE(module) << error;
    plugin = std::make_unique<BundleProcessor>(*module);
}

void BundleProcessorTest::TearDown()
{
    plugin.reset();
    // Plug-in first, since its instance came from the module.
    module.reset();
}

template <typename T>
void fillTone(T* channel, int32 count, int64_t start, double amplitude)
{
    const double step = 2.0 * std::numbers::pi * 441.0 / 48000.0;
    for (int32 i = 0; i < count; ++i) {
        // The 0.25-radian offset keeps sample 0 nonzero.
        channel[i] = static_cast<T>(amplitude * std::sin(step * static_cast<double>(start + i) + 0.25));
    }
}

template <typename T>
tresult processBlock(Vst::IAudioProcessor& processor, host::ProcessBlock<T>& block, int32 count)
{
    // A size the block refuses is reported as kInvalidArgument without processing.
    if (!block.setBlockSize(count)) {
        return kInvalidArgument;
    }
    const tresult result = processor.process(block.data());
    // Cleared so that changes queued for this block are not delivered again with the next.
    block.inputChanges().clear();
    return result;
}

template <typename T>
void processTone(Vst::IAudioProcessor& processor, host::ProcessBlock<T>& block, int blocks, int64_t& position)
{
    // Always full-size blocks at the default amplitude of 0.5; an ASSERT failure returns early,
    // leaving `position` past the blocks already done.
    const int32 count = block.maxBlockSize();
    for (int i = 0; i < blocks; ++i) {
        fillTone(block.input(0), count, position);
        fillTone(block.input(1), count, position);
        position += count;
        ASSERT_EQ(processBlock(processor, block, count), kResultOk);
    }
}

// The templates are defined here, so both sample types are instantiated for the tests that link
// against them.
template void fillTone<float>(float*, int32, int64_t, double);
template void fillTone<double>(double*, int32, int64_t, double);
template tresult processBlock<float>(Vst::IAudioProcessor&, host::ProcessBlock<float>&, int32);
template tresult processBlock<double>(Vst::IAudioProcessor&, host::ProcessBlock<double>&, int32);
template void processTone<float>(Vst::IAudioProcessor&, host::ProcessBlock<float>&, int, int64_t&);
template void processTone<double>(Vst::IAudioProcessor&, host::ProcessBlock<double>&, int, int64_t&);

} // namespace keltor::test
