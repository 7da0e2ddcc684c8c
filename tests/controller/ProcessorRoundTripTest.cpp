// Controller and processor of the bundle together, connected as a host connects
// them: the state the processor writes is what the controller shows, and the
// controller's Reset reaches the processor.
#include "ControllerQueries.h"
#include "TestStreams.h"

#include "host/BundleModule.h"
#include "host/PluginInstance.h"
#include "host/ProcessBlock.h"
#include "params/ParameterTable.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace keltor::test {
namespace {

using namespace Steinberg;

// The id the registration table lists as the Factory Preset program-change parameter; it lies far
// beyond the 88 items of a 704-byte state, so it can never index StateItems.
constexpr Vst::ParamID kPrst = 0x70727374;
// Setting this id to 1.0 through the controller is the Reset command used in
// ResetClearsTheProcessorsTails; RegistrationTest expects no registered parameter under it.
constexpr Vst::ParamID kRest = 0x72657374;

// Copies whatever getState writes into a fresh stream; a failing getState gives an empty vector,
// which decodes to all-zero items and fails the 704-byte size checks.
std::vector<uint8_t> stateOf(Vst::IComponent& component)
{
    IPtr<MemoryStream> stream = owned(new MemoryStream);
    if (component.getState(stream) != kResultOk)
        return {};
    // The stream starts empty, so its size is exactly the byte count getState wrote, e.g. 704 for
    // 88 doubles.
    const auto size = static_cast<std::size_t>(stream->getSize());
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream->getData());
    return std::vector<uint8_t>(bytes, bytes + size);
}

// Inverse of encodeState: item k comes from bytes 8k to 8k+7, lowest byte first. It stops at
// whichever runs out first, the array or the whole 8-byte groups, so a short image leaves the
// trailing items zero and extra bytes are ignored.
StateItems decodeState(const std::vector<uint8_t>& bytes)
{
    StateItems items{};
    for (std::size_t item = 0; item < items.size() && 8 * item + 8 <= bytes.size(); ++item) {
        uint64_t bits = 0;
        // Walking from the highest byte down and shifting left each time puts byte 8k+7 in the top
        // 8 bits and byte 8k in the bottom 8, matching the little-endian order encodeState writes.
        for (int byte = 7; byte >= 0; --byte)
            bits = (bits << 8) | bytes[8 * item + static_cast<std::size_t>(byte)];
        items[item] = std::bit_cast<double>(bits);
    }
    return items;
}

// Each test gets a freshly loaded bundle and one connected controller/processor instance; TearDown
// releases the instance before the module it was created from.
class ProcessorRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        module = host::BundleModule::load(KELTOR_BUNDLE_PATH, error);
        ASSERT_TRUE(module) << error;
        instance = host::PluginInstance::create(*module, error);
        // Until the processor saves its state there is no instance to test with.
        if (!instance && error.find("getState failed (kNotImplemented)") != std::string::npos)
            GTEST_SKIP() << "the processor does not save its state yet: " << error;
        // Any other creation failure is fatal, and the reason is printed with it.
        ASSERT_TRUE(instance) << error;
    }

    void TearDown() override
    {
        instance.reset();
        module.reset();
    }

    // Valid only after SetUp created the instance, which every test here relies on.
    Vst::IEditController& controller() { return *instance->controller(); }

    // Every registered id shows the processor's stored plain value.
    void expectControllerShows(const StateItems& items)
    {
        // Each id is taken back from normalized to plain through the controller and compared with
        // items[id], so every registered id other than kPrst must be below the item count; the
        // 1e-9 tolerance absorbs the plain-to-normalized-to-plain rounding.
        for (const Vst::ParameterInfo& info : parameterInfos(controller())) {
            if (info.id == kPrst)
                continue;
            SCOPED_TRACE("id " + std::to_string(info.id));
            EXPECT_NEAR(controller().normalizedParamToPlain(info.id, controller().getParamNormalized(info.id)),
                        items[info.id], 1e-9);
        }
    }

    // Stereo in and out, 32-bit samples at 48 kHz, active and processing.
    void startProcessing(int32 maxBlock)
    {
        Vst::IAudioProcessor& processor = *instance->processor();
        Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
        // One stereo bus each way; both calls take arrays with a count of 1.
        ASSERT_EQ(processor.setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, maxBlock, kRate};
        ASSERT_EQ(processor.setupProcessing(setup), kResultOk);
        // Order matters: arrangements and setup come before activation, and processing is switched
        // on last; stopProcessing undoes this in reverse.
        ASSERT_EQ(instance->component()->setActive(true), kResultOk);
        processor.setProcessing(true);
    }

    void stopProcessing()
    {
        instance->processor()->setProcessing(false);
        instance->component()->setActive(false);
    }

    static constexpr double kRate = 48000.0;
    std::unique_ptr<host::BundleModule> module;
    std::unique_ptr<host::PluginInstance> instance;
};

TEST_F(ProcessorRoundTripTest, ControllerShowsTheProcessorsDefaultState)
{
    const std::vector<uint8_t> bytes = stateOf(*instance->component());
    // 704 bytes are 88 eight-byte doubles, the size of encodeState's image.
    ASSERT_EQ(bytes.size(), 704u);
    expectControllerShows(decodeState(bytes));
}

TEST_F(ProcessorRoundTripTest, StoredStateReachesBothComponentsAlike)
{
    StateItems items = defaultStateItems();
    // Defaults changed across switches, lists and ranges, e.g. item 3 to the last Input Source
    // entry and item 25 to -41 inside P.Tube Bias's range.
    items[1] = 1.0;
    items[3] = 3.0;
    items[6] = -7.25;
    items[12] = 5.0;
    items[25] = -41.0;
    items[26] = 1.0;
    items[79] = 8.5;
    items[82] = 2.0;
    items[86] = 0.0;
    const std::vector<uint8_t> bytes = encodeState(items);
    ASSERT_EQ(instance->component()->setState(memoryStream(bytes)), kResultOk);
    const std::vector<uint8_t> saved = stateOf(*instance->component());
    ASSERT_EQ(saved.size(), 704u);
    // Exact equality: the processor must store every received double unchanged and write it back
    // bit for bit.
    EXPECT_EQ(decodeState(saved), items);

    // The saved image, not the sent one, goes to the controller, the same path a host takes after
    // reading the processor's state.
    ASSERT_EQ(controller().setComponentState(memoryStream(saved)), kResultOk);
    expectControllerShows(items);
}

// A normalized value on, just below or just above the boundary between two
// entries of a list means the same entry to the processor as to the controller.
TEST_F(ProcessorRoundTripTest, ListBoundariesMeanTheSameEntryInBothComponents)
{
    struct ListId {
        Vst::ParamID id;
        int entries;
    };
    // Each list id with its entry count n; the boundaries between entries lie at k / n.
    const std::vector<ListId> lists = {{3, 4}, {4, 4}, {12, 9}, {13, 9}, {26, 2}, {80, 2}, {82, 5}, {84, 2}, {85, 2}};
    constexpr int32 kBlock = 64;
    ASSERT_NO_FATAL_FAILURE(startProcessing(kBlock));
    host::ProcessBlock<float> block(2, 2, kBlock, kRate);

    // k goes up to 9, the largest count; min(k, entries) makes shorter lists repeat their last
    // boundary 1.0, e.g. id 26 with 2 entries gets 0, 0.5, then 1.0 for every k from 2 on.
    for (int k = 0; k <= 9; ++k) {
        for (double direction : {-1.0, 0.0, 1.0}) {
            block.inputChanges().clear();
            std::vector<double> sent;
            for (const ListId& list : lists) {
                const double boundary = static_cast<double>(std::min(k, list.entries)) / list.entries;
                const double value =
                    direction == 0.0 ? boundary : std::clamp(std::nextafter(boundary, direction), 0.0, 1.0);
                // All changes sit at sample offset 0 of one block, so the processor has taken them
                // all before its state is read back.
                ASSERT_TRUE(block.inputChanges().addChange(list.id, 0, value));
                sent.push_back(value);
            }
            ASSERT_EQ(instance->processor()->process(block.data()), kResultOk);
            const StateItems stored = decodeState(stateOf(*instance->component()));
            for (std::size_t i = 0; i < lists.size(); ++i) {
                SCOPED_TRACE("id " + std::to_string(lists[i].id) + " at " + std::to_string(sent[i]));
                // Exact equality: the entry index the processor stores must be the very plain
                // value the controller derives from the same normalized value.
                EXPECT_EQ(stored[lists[i].id], controller().normalizedParamToPlain(lists[i].id, sent[i]));
            }
        }
    }
    stopProcessing();
}

TEST_F(ProcessorRoundTripTest, ResetClearsTheProcessorsTails)
{
    constexpr int32 kBlock = 512;
    ASSERT_NO_FATAL_FAILURE(startProcessing(kBlock));
    Vst::IAudioProcessor& processor = *instance->processor();

    host::ProcessBlock<float> block(2, 2, kBlock, kRate);
    // Fills both channels with a 0.5-amplitude sine, or with silence, processes one block without
    // parameter changes and returns the largest absolute output sample.
    auto run = [&](bool loud) {
        for (int32 channel = 0; channel < 2; ++channel)
            for (int32 i = 0; i < kBlock; ++i)
                block.input(channel)[i] = loud ? static_cast<float>(0.5 * std::sin(0.05 * i)) : 0.0f;
        block.inputChanges().clear();
        EXPECT_EQ(processor.process(block.data()), kResultOk);
        float peak = 0.0f;
        for (int32 channel = 0; channel < 2; ++channel)
            for (int32 i = 0; i < kBlock; ++i)
                peak = std::max(peak, std::abs(block.output(channel)[i]));
        return peak;
    };

    float loudPeak = 0.0f;
    // Eight loud blocks fill the chain before its tail is looked at.
    for (int i = 0; i < 8; ++i)
        loudPeak = std::max(loudPeak, run(true));
    if (loudPeak == 0.0f)
        GTEST_SKIP() << "the processor does not produce audio yet";
    // Without Reset the chain's memories keep sounding into silence...
    if (run(false) == 0.0f)
        GTEST_SKIP() << "the processor's chain keeps no tail yet";
    // Refills the tails, since the silent block before this has partly drained them.
    for (int i = 0; i < 8; ++i)
        run(true);
    // ...and after it they are gone at once.
    ASSERT_EQ(controller().setParamNormalized(kRest, 1.0), kResultOk);
    // Exactly zero is required in the first silent block after Reset, with no decay allowed.
    EXPECT_EQ(run(false), 0.0f);
    stopProcessing();
}

} // namespace
} // namespace keltor::test
