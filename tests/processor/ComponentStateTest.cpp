// The 704-byte component state: its layout, round trips between instances, and
// streams that are short, empty, failing, garbage or full of non-numbers.
#include "BundleProcessor.h"

#include "params/ParameterTable.h"
#include "processor/PreferredLanguage.h"

#include "pluginterfaces/base/ibstream.h"
#include "public.sdk/source/common/memorystream.h"

#include <cmath>
#include <limits>
#include <random>

namespace keltor::test {
namespace {

using namespace Steinberg;

using ComponentStateTest = BundleProcessorTest;

// A stream that takes or gives at most `limit` bytes in all, then fails.
class LimitedStream : public IBStream {
public:
    // The limit counts bytes over all calls together: `used` grows with each read or write, and
    // once it reaches `limit` every later call fails.
    explicit LimitedStream(int32 limit) : limit(limit) {}
    virtual ~LimitedStream() = default;

    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) SMTG_OVERRIDE
    {
        // Takes the bytes still allowed. With a limit of 100, a 704-byte read gives 100 bytes and
        // kResultOk, and the next read gets a count of 0 and fails.
        const int32 count = std::min(numBytes, limit - used);
        // Zero-fills only the part handed over; the max keeps a negative count from becoming a
        // huge size_t.
        std::memset(buffer, 0, static_cast<size_t>(std::max(count, 0)));
        return finish(count, numBytesRead);
    }
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) SMTG_OVERRIDE
    {
        // Writes are counted against the same limit, but the bytes are thrown away.
        return finish(std::min(numBytes, limit - used), numBytesWritten);
    }
    // Seeking always fails, so a caller cannot rewind and retry.
    tresult PLUGIN_API seek(int64, int32, int64*) SMTG_OVERRIDE { return kResultFalse; }
    tresult PLUGIN_API tell(int64* pos) SMTG_OVERRIDE
    {
        if (pos)
            *pos = used;
        return kResultOk;
    }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) SMTG_OVERRIDE
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // Fixed counts: the streams live on the test's stack and are never freed through release.
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
    uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

private:
    // A partial transfer still returns kResultOk with a smaller count. Only a transfer of zero
    // bytes reports kResultFalse, so callers must check the count to see a short stream.
    tresult finish(int32 count, int32* done)
    {
        if (count <= 0) {
            if (done)
                *done = 0;
            return kResultFalse;
        }
        used += count;
        if (done)
            *done = count;
        return kResultOk;
    }

    int32 limit;
    int32 used = 0;
};

// Values of several kinds, all moved off their defaults. Later tests compare saves with these
// bytes one for one, so every value here must load back unchanged.
std::vector<uint8_t> sampleState()
{
    StateItems items = defaultStateItems(1.0);
    items[Bypass] = 1.0;
    items[InputSource] = 3.0;
    items[UpSampling] = 1.0;
    items[Input] = -7.25;
    items[GateThreshold] = -99.5;
    items[ChMode] = 8.0;
    items[PTubeBias] = -41.0;
    items[C16] = 0.25;
    items[Zoom] = 4.0;
    items[CyclicClearCaches] = 1.0;
    return encodeState(items);
}

TEST_F(ComponentStateTest, AFreshProcessorSaves704BytesOfDefaults)
{
    const std::vector<uint8_t> bytes = plugin->saveState();
    // Bytes 0 to 7 are item zero, and a save writes them as zero.
    ASSERT_EQ(bytes.size(), 704u);
    for (size_t byte = 0; byte < 8; ++byte) {
        EXPECT_EQ(bytes[byte], 0) << "byte " << byte;
    }
    const StateItems items = decodeState(bytes);
    const StateItems expected = defaultStateItems(defaultLanguageSetting());
    // Starts at 1 because item zero is not a setting.
    for (size_t id = 1; id < items.size(); ++id) {
        EXPECT_EQ(items[id], expected[id]) << "id " << id;
    }
    // Checked apart from the defaults table, so a wrong default in both would still show.
    EXPECT_EQ(items[Stereoizer], 1.0);
}

TEST_F(ComponentStateTest, RoundTripBetweenTwoInstancesIsByteIdentical)
{
    const std::vector<uint8_t> original = sampleState();
    ASSERT_EQ(plugin->loadState(original), kResultOk);
    const std::vector<uint8_t> saved = plugin->saveState();
    EXPECT_EQ(saved, original);

    // A second instance from the same module loads the saved bytes and gives the same bytes back.
    BundleProcessor second(*module);
    ASSERT_EQ(second.loadState(saved), kResultOk);
    EXPECT_EQ(second.saveState(), saved);
}

TEST_F(ComponentStateTest, ALoadedStateIsKeptAcrossProcessingAndBothSampleSizes)
{
    ASSERT_EQ(plugin->loadState(sampleState()), kResultOk);
    ProcessingSetUp setUp;
    // 64-bit processing is set up after the load; neither it nor a processed block may change the
    // saved state.
    setUp.sampleSize = Vst::kSample64;
    ASSERT_EQ(plugin->prepare(setUp), kResultOk);
    host::ProcessBlock<double> block(2, 2, 512, 48000.0);
    ASSERT_EQ(processBlock(plugin->processor(), block, 512), kResultOk);
    EXPECT_EQ(plugin->saveState(), sampleState());
}

TEST_F(ComponentStateTest, ItemZeroAndBytesBeyondTheStateAreIgnored)
{
    std::vector<uint8_t> bytes = sampleState();
    for (size_t byte = 0; byte < 8; ++byte) {
        // Item zero's slot is filled with nonzero bytes, and the save must still match the sample.
        bytes[byte] = 0xA5;
    }
    // Appends 96 bytes of 0x7F past the 704-byte state.
    bytes.resize(800, 0x7F);
    ASSERT_EQ(plugin->loadState(bytes), kResultOk);
    EXPECT_EQ(plugin->saveState(), sampleState());
}

TEST_F(ComponentStateTest, NotAvailableItemsReadBackAsDefaults)
{
    StateItems items = defaultStateItems(0.0);
    for (int32 id = 1; id < kParameterCount; ++id) {
        if (!isAvailable(id)) {
            // Unavailable items get an in-range value that is not their default, so a load that
            // kept them would show.
            items[static_cast<size_t>(id)] = ParameterTable[static_cast<size_t>(id)].minValue + 0.5;
        }
    }
    // CabinetSim is loaded as 0.0 but must read back as 1.0.
    items[CabinetSim] = 0.0;
    ASSERT_EQ(plugin->loadState(encodeState(items)), kResultOk);
    const StateItems loaded = plugin->stateItems();
    for (int32 id = 1; id < kParameterCount; ++id) {
        if (!isAvailable(id)) {
            EXPECT_EQ(loaded[static_cast<size_t>(id)], ParameterTable[static_cast<size_t>(id)].defaultValue)
                << "id " << id;
        }
    }
    EXPECT_EQ(loaded[CabinetSim], 1.0);
}

TEST_F(ComponentStateTest, ShortEmptyAndFailingStreamsChangeNothing)
{
    ASSERT_EQ(plugin->loadState(sampleState()), kResultOk);
    const std::vector<uint8_t> before = plugin->saveState();

    std::vector<uint8_t> changed = encodeState(defaultStateItems(0.0));
    // 640 bytes and then 703, one byte short: both are rejected whole.
    changed.resize(640);
    EXPECT_EQ(plugin->loadState(changed), kResultFalse);
    changed.resize(703);
    EXPECT_EQ(plugin->loadState(changed), kResultFalse);
    EXPECT_EQ(plugin->loadState({}), kResultFalse);
    // Gives 100 bytes and then fails.
    LimitedStream failing(100);
    EXPECT_EQ(plugin->component().setState(&failing), kResultFalse);
    EXPECT_EQ(plugin->component().setState(nullptr), kResultFalse);

    // None of the rejected loads changed anything.
    EXPECT_EQ(plugin->saveState(), before);
}

TEST_F(ComponentStateTest, SavingReportsAStreamThatTakesTooLittle)
{
    // Takes only 300 of the 704 bytes, so the save must report failure.
    LimitedStream full(300);
    EXPECT_EQ(plugin->component().getState(&full), kResultFalse);
    EXPECT_EQ(plugin->component().getState(nullptr), kResultFalse);
}

TEST_F(ComponentStateTest, NonNumbersBecomeDefaultsAndValuesAreMadeValid)
{
    StateItems items {};
    // NaN in every item, item zero too; each setting must fall back to its table default.
    items.fill(std::numeric_limits<double>::quiet_NaN());
    ASSERT_EQ(plugin->loadState(encodeState(items)), kResultOk);
    const StateItems defaults = plugin->stateItems();
    for (size_t id = 1; id < items.size(); ++id) {
        EXPECT_EQ(defaults[id], ParameterTable[id].defaultValue) << "id " << id;
    }

    items = defaultStateItems(0.0);
    // Expected results below: Input clamps to 25, minus infinity to -105, ChMode rounds 2.7 to 3,
    // UpSampling clamps to 0, Bypass 0.7 becomes 1, Language 0.2 becomes 0 and Zoom 99 becomes 4.
    items[Input] = 1e9;                                          // Continuous above its range
    items[GateThreshold] = -std::numeric_limits<double>::infinity(); // not finite
    items[ChMode] = 2.7;                                         // List between entries
    items[UpSampling] = -3.0;                                    // List below its range
    items[Bypass] = 0.7;                                         // Switch
    items[Language] = 0.2;                                       // Switch setting
    items[Zoom] = 99.0;                                          // List setting
    ASSERT_EQ(plugin->loadState(encodeState(items)), kResultOk);
    const StateItems loaded = plugin->stateItems();
    EXPECT_EQ(loaded[Input], 25.0);
    EXPECT_EQ(loaded[GateThreshold], -105.0);
    EXPECT_EQ(loaded[ChMode], 3.0);
    EXPECT_EQ(loaded[UpSampling], 0.0);
    EXPECT_EQ(loaded[Bypass], 1.0);
    EXPECT_EQ(loaded[Language], 0.0);
    EXPECT_EQ(loaded[Zoom], 4.0);
}

TEST_F(ComponentStateTest, GarbageLoadsAsValidValuesOnly)
{
    // A fixed seed makes every run load the same 20 garbage states.
    std::mt19937 random(20240611);
    std::vector<uint8_t> garbage(704);
    for (int round = 0; round < 20; ++round) {
        for (uint8_t& byte : garbage) {
            // Keeps the low 8 bits of each 32-bit draw.
            byte = static_cast<uint8_t>(random());
        }
        ASSERT_EQ(plugin->loadState(garbage), kResultOk);
        const StateItems loaded = plugin->stateItems();
        for (size_t id = 1; id < loaded.size(); ++id) {
            const ParameterSpec& row = ParameterTable[id];
            ASSERT_TRUE(std::isfinite(loaded[id]));
            ASSERT_GE(loaded[id], row.minValue) << "id " << id;
            ASSERT_LE(loaded[id], row.maxValue) << "id " << id;
            // Every kind that is not Continuous must load as a whole number.
            if (row.kind != ParameterKind::Continuous) {
                ASSERT_EQ(loaded[id], std::round(loaded[id])) << "id " << id;
            }
        }
    }
}

} // namespace
} // namespace keltor::test
