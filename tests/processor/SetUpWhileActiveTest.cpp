// Hosts that set up an instance they have already activated: Qtractor loads a
// session as state, activation, processing on, then the set-up, and sets up again
// whenever it reconfigures a plug-in's channels, without deactivating. Such a
// set-up must act exactly as deactivation, set-up and reactivation would: the same
// samples, the same latency, the same values; and what is refused stays refused.
#include "BundleProcessor.h"

#include "host/ProcessingStart.h"

#include <cmath>
#include <string>

namespace keltor::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// A session away from the defaults, with a latency: Up Sampling "88.2/96kHz",
// Ch.Mode "Ch.1 High", TREBLE 8, SRC Phase "Linear Phase".
std::vector<uint8_t> sessionState()
{
    StateItems items = defaultStateItems(0.0);
    items[UpSampling] = 1.0;
    items[ChMode] = 0.0;
    items[Treble] = 8.0;
    items[SrcPhase] = 1.0;
    items[LatencyNotification] = 1.0;
    return encodeState(items);
}

// Blocks of 256 unless a test says otherwise.
constexpr ProcessingSetUp kSessionFormat {48000.0, 256};

ProcessSetup processSetup(const ProcessingSetUp& format)
{
    return {kRealtime, format.sampleSize, format.maxBlock, format.sampleRate};
}

// One instance playing the stereo tone in blocks of the format's maximum size,
// keeping both output channels of every block.
class Player {
public:
    explicit Player(BundleProcessor& plugin) : plugin(plugin) {}

    void play(const ProcessingSetUp& format, double seconds)
    {
        const int blocks = static_cast<int>(std::ceil(seconds * format.sampleRate / format.maxBlock));
        if (format.sampleSize == kSample64) {
            playBlocks<double>(format, blocks);
        } else {
            playBlocks<float>(format, blocks);
        }
    }

    // Every output sample so far (frames of two channels), and their energy from one on.
    const std::vector<double>& output() const { return samples; }
    double energyFrom(size_t sample) const
    {
        double energy = 0.0;
        for (size_t i = sample; i < samples.size(); ++i) {
            energy += samples[i] * samples[i];
        }
        return energy;
    }

    size_t latencyRestarts() const { return plugin.plugin().handler().restartsWith(kLatencyChanged); }

private:
    template <typename T>
    void playBlocks(const ProcessingSetUp& format, int blocks)
    {
        host::ProcessBlock<T> block(2, 2, format.maxBlock, format.sampleRate);
        for (int index = 0; index < blocks; ++index) {
            fillTone(block.input(0), format.maxBlock, position);
            fillTone(block.input(1), format.maxBlock, position, 0.25);
            ASSERT_EQ(processBlock(plugin.processor(), block, format.maxBlock), kResultOk);
            for (int32 i = 0; i < format.maxBlock; ++i) {
                samples.push_back(block.output(0)[i]);
                samples.push_back(block.output(1)[i]);
            }
            position += format.maxBlock;
        }
    }

    BundleProcessor& plugin;
    int64_t position = 0;
    std::vector<double> samples;
};

// The first sample where two renders part, for a readable failure.
::testing::AssertionResult sameSamples(const std::vector<double>& expected, const std::vector<double>& actual)
{
    if (expected.size() != actual.size()) {
        return ::testing::AssertionFailure() << expected.size() << " samples against " << actual.size();
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != actual[i]) {
            return ::testing::AssertionFailure() << "frame " << i / 2 << " channel " << i % 2 << ": " << actual[i]
                                                 << " where the usual order gives " << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// Deactivation, set-up and reactivation, in the order the VST 3 documentation gives.
tresult setUpInactive(BundleProcessor& plugin, const ProcessingSetUp& format)
{
    ProcessSetup setup = processSetup(format);
    plugin.processor().setProcessing(false);
    plugin.component().setActive(false);
    const tresult result = plugin.processor().setupProcessing(setup);
    plugin.component().setActive(true);
    plugin.processor().setProcessing(true);
    return result;
}

struct SessionLoadCase {
    ProcessingSetUp format;
    uint32 latency; // Up Sampling "88.2/96kHz" in linear phase, at the format's rate
};

void PrintTo(const SessionLoadCase& c, std::ostream* out)
{
    *out << c.format.sampleRate << " Hz, blocks of " << c.format.maxBlock;
}

class SessionLoadOrderTest : public BundleProcessorTest, public ::testing::WithParamInterface<SessionLoadCase> {};

TEST_P(SessionLoadOrderTest, PlaysBitForBitAsTheUsualOrderWithItsLatencyAndValues)
{
    const SessionLoadCase& c = GetParam();
    const std::vector<uint8_t> state = sessionState();
    ProcessingSetUp setUp;
    setUp.sampleRate = c.format.sampleRate;
    setUp.maxBlock = c.format.maxBlock;

    ASSERT_EQ(plugin->loadState(state), kResultOk);
    ASSERT_EQ(plugin->prepare(setUp), kResultOk);
    BundleProcessor lax(*module);
    ASSERT_EQ(lax.loadState(state), kResultOk);
    setUp.order = host::SetUpOrder::WhileActive;
    ASSERT_EQ(lax.prepare(setUp), kResultOk);

    EXPECT_EQ(plugin->processor().getLatencySamples(), c.latency);
    EXPECT_EQ(lax.processor().getLatencySamples(), c.latency);
    Player usual(*plugin);
    Player qtractor(lax);
    usual.play(c.format, 1.0);
    qtractor.play(c.format, 1.0);
    ASSERT_GT(usual.energyFrom(0), 0.0);
    EXPECT_TRUE(sameSamples(usual.output(), qtractor.output()));
    EXPECT_EQ(qtractor.latencyRestarts(), usual.latencyRestarts());
    EXPECT_EQ(lax.saveState(), state);
}

INSTANTIATE_TEST_SUITE_P(Formats, SessionLoadOrderTest,
                         ::testing::Values(SessionLoadCase {{48000.0, 256}, 31}, SessionLoadCase {{44100.0, 128}, 31},
                                           SessionLoadCase {{96000.0, 512}, 62}));

using SetUpWhileActiveTest = BundleProcessorTest;

// A state the host sets after activation has not reached the engine yet (no block
// ran): the set-up takes it along instead of losing it or fading it in later.
TEST_F(SetUpWhileActiveTest, AStateSetAfterActivationBeforeTheSetUpIsKept)
{
    const std::vector<uint8_t> state = sessionState();
    const ProcessingSetUp format = kSessionFormat;
    ASSERT_EQ(plugin->loadState(state), kResultOk);
    ASSERT_EQ(plugin->prepare(format), kResultOk);

    BundleProcessor lax(*module);
    SpeakerArrangement buses[] = {SpeakerArr::kStereo};
    ASSERT_EQ(lax.processor().setBusArrangements(buses, 1, buses, 1), kResultTrue);
    ASSERT_EQ(lax.component().setActive(true), kResultOk);
    ASSERT_EQ(lax.processor().setProcessing(true), kResultOk);
    ASSERT_EQ(lax.loadState(state), kResultOk);
    ProcessSetup setup = processSetup(format);
    ASSERT_EQ(lax.processor().setupProcessing(setup), kResultOk);

    Player usual(*plugin);
    Player qtractor(lax);
    usual.play(format, 0.5);
    qtractor.play(format, 0.5);
    EXPECT_TRUE(sameSamples(usual.output(), qtractor.output()));
    EXPECT_EQ(lax.processor().getLatencySamples(), plugin->processor().getLatencySamples());
    EXPECT_EQ(lax.saveState(), state);
    lax.processor().setProcessing(false);
    lax.component().setActive(false);
}

struct ReconfigureCase {
    const char* name;
    ProcessingSetUp from;
    ProcessingSetUp to;
    uint32 latency; // after the set-up
};

void PrintTo(const ReconfigureCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReconfigureWhileActiveTest : public BundleProcessorTest, public ::testing::WithParamInterface<ReconfigureCase> {};

// Two instances play the same session; mid-way one is set up anew while active, the
// other deactivated, set up and reactivated. From then on they play the same samples
// at the new rate, sample size and block length, and tell the host the same latency.
TEST_P(ReconfigureWhileActiveTest, ActsAsDeactivationSetUpAndReactivation)
{
    const ReconfigureCase& c = GetParam();
    const std::vector<uint8_t> state = sessionState();
    BundleProcessor lax(*module);
    for (BundleProcessor* instance : {plugin.get(), &lax}) {
        ASSERT_EQ(instance->loadState(state), kResultOk);
        ASSERT_EQ(instance->prepare(c.from), kResultOk);
    }
    Player strict(*plugin);
    Player qtractor(lax);
    strict.play(c.from, 0.25);
    qtractor.play(c.from, 0.25);
    const size_t changedAt = strict.output().size();
    const size_t strictRestarts = strict.latencyRestarts();
    const size_t laxRestarts = qtractor.latencyRestarts();

    ASSERT_EQ(setUpInactive(*plugin, c.to), kResultOk);
    ProcessSetup setup = processSetup(c.to);
    ASSERT_EQ(lax.processor().setupProcessing(setup), kResultOk);

    EXPECT_EQ(plugin->processor().getLatencySamples(), c.latency);
    EXPECT_EQ(lax.processor().getLatencySamples(), c.latency);
    EXPECT_EQ(qtractor.latencyRestarts() - laxRestarts, strict.latencyRestarts() - strictRestarts);
    if (c.to.sampleRate != c.from.sampleRate) {
        EXPECT_GE(qtractor.latencyRestarts() - laxRestarts, 1u);
    }
    strict.play(c.to, 0.5);
    qtractor.play(c.to, 0.5);
    EXPECT_GT(qtractor.energyFrom(changedAt), 0.0);
    EXPECT_TRUE(sameSamples(strict.output(), qtractor.output()));
    EXPECT_EQ(lax.saveState(), state);
}

INSTANTIATE_TEST_SUITE_P(
    SetUps, ReconfigureWhileActiveTest,
    ::testing::Values(ReconfigureCase {"FourTimesTheBlock", {48000.0, 256}, {48000.0, 1024}, 31},
                      ReconfigureCase {"RateUp", {48000.0, 256}, {96000.0, 256}, 62},
                      ReconfigureCase {"SampleSizeUp", {48000.0, 256}, {48000.0, 256, kSample64}, 31},
                      ReconfigureCase {"EverythingAtOnce", {44100.0, 128, kSample64}, {96000.0, 512}, 62}),
    [](const auto& info) { return std::string(info.param.name); });

// A set-up refused before it is stored (a block too large to prepare, an unknown
// sample size) leaves the instance playing as it was; an unsupported rate is stored,
// refused and silences the instance until a supported set-up, as at any time.
TEST_F(SetUpWhileActiveTest, RefusedSetUpsChangeNothingOrSilenceAsWhenInactive)
{
    const std::vector<uint8_t> state = sessionState();
    const ProcessingSetUp format = kSessionFormat;
    BundleProcessor lax(*module);
    for (BundleProcessor* instance : {plugin.get(), &lax}) {
        ASSERT_EQ(instance->loadState(state), kResultOk);
        ASSERT_EQ(instance->prepare(format), kResultOk);
    }
    Player untouched(*plugin);
    Player refused(lax);
    untouched.play(format, 0.25);
    refused.play(format, 0.25);

    ProcessSetup huge {kRealtime, kSample32, 1 << 28, 48000.0};
    EXPECT_EQ(lax.processor().setupProcessing(huge), kResultFalse);
    ProcessSetup unknownSize {kRealtime, 2, 1024, 96000.0};
    EXPECT_EQ(lax.processor().setupProcessing(unknownSize), kResultFalse);
    untouched.play(format, 0.25);
    refused.play(format, 0.25);
    EXPECT_TRUE(sameSamples(untouched.output(), refused.output()));

    ProcessSetup unsupported {kRealtime, kSample32, 256, 32000.0};
    EXPECT_EQ(lax.processor().setupProcessing(unsupported), kResultFalse);
    const size_t silentFrom = refused.output().size();
    refused.play(format, 0.1);
    EXPECT_EQ(refused.energyFrom(silentFrom), 0.0);

    ProcessSetup supported = processSetup(format);
    EXPECT_EQ(lax.processor().setupProcessing(supported), kResultOk);
    const size_t soundFrom = refused.output().size();
    refused.play(format, 0.25);
    EXPECT_GT(refused.energyFrom(soundFrom), 0.0);
    EXPECT_EQ(lax.processor().getLatencySamples(), 31u);
    EXPECT_EQ(lax.saveState(), state);
}

} // namespace
} // namespace keltor::test
