// The built Keltor bundle loaded through the test host, with one plug-in
// instance set up as a DAW sets it up, and the few steps a processor test needs:
// preparing processing, the component state as bytes, messages, and blocks. Shared by
// the processor tests and the sound tests.
#pragma once

#include "host/BundleModule.h"
#include "host/PluginInstance.h"
#include "host/ProcessBlock.h"
#include "host/ProcessingStart.h"
#include "params/ParameterIds.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace keltor::test {

using Steinberg::int32;
using Steinberg::tresult;
using Steinberg::Vst::SpeakerArrangement;

inline constexpr int32 kStateBytes = 704;
using StateItems = std::array<double, 88>;

struct ProcessingSetUp {
    double sampleRate = 48000.0;
    int32 maxBlock = 512;
    int32 sampleSize = Steinberg::Vst::kSample32;
    SpeakerArrangement input = Steinberg::Vst::SpeakerArr::kStereo;
    SpeakerArrangement output = Steinberg::Vst::SpeakerArr::kStereo;
    host::SetUpOrder order = host::SetUpOrder::BeforeActivation;
};

// The component state's items from its bytes and back (little-endian doubles).
StateItems decodeState(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> encodeState(const StateItems& items);
// The default state: every id's table default, Language as the system picks it.
StateItems defaultStateItems(double language);

class BundleProcessor {
public:
    // With `runLoop`, the host offers it to the plug-in (it must outlive this).
    explicit BundleProcessor(host::BundleModule& module, Steinberg::Linux::IRunLoop* runLoop = nullptr);
    ~BundleProcessor();

    Steinberg::Vst::IComponent& component() const { return *instance->component(); }
    Steinberg::Vst::IAudioProcessor& processor() const { return *instance->processor(); }
    host::PluginInstance& plugin() const { return *instance; }

    // Bus arrangements, set-up, activation and processing on, in the set-up's order;
    // the first failing step's result (kResultOk when all succeed).
    tresult prepare(const ProcessingSetUp& setUp);
    // Processing off and deactivation, when prepared.
    void stop();

    std::vector<uint8_t> saveState();
    tresult loadState(const std::vector<uint8_t>& bytes);
    StateItems stateItems() { return decodeState(saveState()); }

    // Sends a message with this id (and the integer attribute "Controller" when given).
    tresult sendMessage(const char* id, std::optional<int64_t> controller = std::nullopt);
    // Sends the message "Setting" as the controller does for a setting chosen in the
    // editor: integer "Id", float "Value" (normalized).
    tresult sendSetting(int64_t id, double normalized);

private:
    Steinberg::IPtr<Steinberg::Vst::IMessage> makeMessage(const char* id);
    tresult notify(Steinberg::Vst::IMessage* message);

    std::unique_ptr<host::PluginInstance> instance;
    // What prepare turned on, for stop to turn off.
    host::ProcessingStart started;
};

class BundleProcessorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<host::BundleModule> module;
    std::unique_ptr<BundleProcessor> plugin;
};

// Fills a block's input channel with a test tone: a sine of 441 Hz at 48 kHz
// (period 1/108.84 of the rate), `amplitude` 0.5, from sample `start` on. Its phase
// starts off zero, so that no block of it, however short, is silent.
template <typename T>
void fillTone(T* channel, int32 count, int64_t start, double amplitude = 0.5);

// Processes one block of `count` samples and clears the block's parameter changes.
template <typename T>
tresult processBlock(Steinberg::Vst::IAudioProcessor& processor, host::ProcessBlock<T>& block, int32 count);

// Processes `blocks` full-size blocks of the test tone on both input channels, from
// sample `position` on, and moves `position` past them.
template <typename T>
void processTone(Steinberg::Vst::IAudioProcessor& processor, host::ProcessBlock<T>& block, int blocks,
                 int64_t& position);

} // namespace keltor::test
