// Bypass with its change fade, sample by sample, and the silence flags of the
// output bus for silent and sounding input, mono and stereo.
#include "BundleProcessor.h"

#include <cmath>

namespace keltor::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr int32 kBlock = 1024;
constexpr int32 kFadeSamples = 480; // 10 ms at 48 kHz

template <typename T>
class BypassFadeTest : public BundleProcessorTest {
protected:
    // Mono in and out, room off, so that nothing but the fade shapes a block.
    void prepare(double bypass)
    {
        StateItems items = plugin->stateItems();
        items[Bypass] = bypass;
        items[Ambience] = 0.0;
        ASSERT_EQ(plugin->loadState(encodeState(items)), kResultOk);
        ProcessingSetUp setUp;
        setUp.maxBlock = kBlock;
        setUp.sampleSize = host::ProcessBlock<T>::symbolicSampleSize();
        setUp.input = SpeakerArr::kMono;
        setUp.output = SpeakerArr::kMono;
        ASSERT_EQ(plugin->prepare(setUp), kResultOk);
    }

    // One block of the tone; a Bypass value to send with it when given.
    void run(std::optional<double> bypass = std::nullopt)
    {
        fillTone(block.input(0), kBlock, position);
        position += kBlock;
        if (bypass) {
            block.inputChanges().addChange(Bypass, 0, *bypass);
        }
        ASSERT_EQ(processBlock(plugin->processor(), block, kBlock), kResultOk);
    }

    // The output against the input `delay` samples earlier times gain(i), up to sample `until`.
    void expectOutput(const std::function<double(int32)>& gain, int32 until = kBlock)
    {
        // The float fade gain gathers rounding over its 480 steps.
        const double tolerance = std::is_same_v<T, float> ? 2e-5 : 1e-12;
        for (int32 i = 0; i < until; ++i) {
            const int64_t n = position - kBlock + i - delay;
            ASSERT_NEAR(block.output(0)[i], (n >= 0 ? toneAt(n) : 0.0) * gain(i), tolerance) << "sample " << i;
        }
    }

    static double toneAt(int64_t n)
    {
        T sample {};
        fillTone(&sample, 1, n);
        return static_cast<double>(sample);
    }

    host::ProcessBlock<T> block {1, 1, kBlock, 48000.0};
    int64_t position = 0;
    int32 delay = 0;
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(BypassFadeTest, SampleTypes);

// The bypassed signal is the input delayed by the reported latency, so the change fade
// crosses between aligned signals and the latency never changes; the block is split at
// the bottom of the fade and the new path fades in from the next sample.
TYPED_TEST(BypassFadeTest, BypassFadesOutTheOldPathAndFadesInTheNewDelayedByTheLatency)
{
    this->prepare(1.0);
    this->delay = static_cast<int32>(this->plugin->processor().getLatencySamples());
    ASSERT_EQ(this->delay, 3); // 48 kHz, Up Sampling 2, minimum phase
    this->run();
    this->expectOutput([](int32) { return 1.0; });

    // Leaving Bypass: the delayed copy fades out over 10 ms, then the chain fades in.
    this->run(0.0);
    EXPECT_EQ(this->plugin->processor().getLatencySamples(), 3u);
    this->expectOutput([](int32 i) { return 1.0 - (i + 1.0) / kFadeSamples; }, kFadeSamples);
    EXPECT_NE(this->block.output(0)[kBlock - 1], 0);
    for (int index = 0; index < 4; ++index) {
        this->run();
    }

    // Entering Bypass: the chain fades out; from the bottom on the delayed input fades in.
    this->run(1.0);
    EXPECT_EQ(this->plugin->processor().getLatencySamples(), 3u);
    const double tolerance = std::is_same_v<TypeParam, float> ? 2e-5 : 1e-12;
    for (int32 i = kFadeSamples; i < kBlock; ++i) {
        const double gain = std::min(1.0, (i - kFadeSamples + 1.0) / kFadeSamples);
        const double dry = TestFixture::toneAt(this->position - kBlock + i - this->delay);
        ASSERT_NEAR(this->block.output(0)[i], dry * gain, tolerance) << "sample " << i;
    }
    this->run();
    this->expectOutput([](int32) { return 1.0; });
}

class SilenceFlagsTest : public BundleProcessorTest {
protected:
    void prepare(SpeakerArrangement input, SpeakerArrangement output, double bypass = 0.0)
    {
        StateItems items = plugin->stateItems();
        items[Bypass] = bypass;
        ASSERT_EQ(plugin->loadState(encodeState(items)), kResultOk);
        ProcessingSetUp setUp;
        setUp.input = input;
        setUp.output = output;
        ASSERT_EQ(plugin->prepare(setUp), kResultOk);
        inputs = SpeakerArr::getChannelCount(input);
        outputs = SpeakerArr::getChannelCount(output);
        block = std::make_unique<host::ProcessBlock<float>>(inputs, outputs, 512, 48000.0);
    }

    // One block; channel c of the input carries the tone when bit c of `sounding` is set.
    uint64 run(uint32 sounding)
    {
        for (int32 channel = 0; channel < inputs; ++channel) {
            if ((sounding >> channel) & 1) {
                fillTone(block->input(channel), 512, position);
            } else {
                std::fill_n(block->input(channel), 512, 0.0f);
            }
        }
        position += 512;
        EXPECT_EQ(processBlock(plugin->processor(), *block, 512), kResultOk);
        const uint64 flags = block->data().outputs[0].silenceFlags;
        for (int32 channel = 0; channel < outputs; ++channel) {
            const float* out = block->output(channel);
            const bool silent = std::all_of(out, out + 512, [](float sample) { return sample == 0.0f; });
            EXPECT_EQ(((flags >> channel) & 1) != 0, silent) << "output " << channel;
        }
        return flags;
    }

    int32 inputs = 0;
    int32 outputs = 0;
    int64_t position = 0;
    std::unique_ptr<host::ProcessBlock<float>> block;
};

struct BusCase {
    const char* name;
    SpeakerArrangement input;
    SpeakerArrangement output;
    uint64 allSilent;
};

const BusCase kBusCases[] = {
    {"StereoToStereo", SpeakerArr::kStereo, SpeakerArr::kStereo, 3},
    {"MonoToStereo", SpeakerArr::kMono, SpeakerArr::kStereo, 3},
    {"StereoToMono", SpeakerArr::kStereo, SpeakerArr::kMono, 1},
    {"MonoToMono", SpeakerArr::kMono, SpeakerArr::kMono, 1},
};

void PrintTo(const BusCase& c, std::ostream* out)
{
    *out << c.name;
}

class SilenceFlagsByBusTest : public SilenceFlagsTest, public ::testing::WithParamInterface<BusCase> {};

TEST_P(SilenceFlagsByBusTest, SilentInputGivesFlaggedZerosAndSignalClearsThemUntilTheTailDies)
{
    prepare(GetParam().input, GetParam().output);
    EXPECT_EQ(run(0), GetParam().allSilent);

    bool sounded = false;
    for (int index = 0; index < 100; ++index) {
        sounded = run(3) == 0 || sounded;
    }
    EXPECT_TRUE(sounded);

    // The tail keeps the flags clear for a while; then the output is silent for good.
    int silentBlocks = 0;
    for (int index = 0; index < 2000 && silentBlocks < 20; ++index) {
        silentBlocks = run(0) == GetParam().allSilent ? silentBlocks + 1 : 0;
    }
    EXPECT_EQ(silentBlocks, 20);
}

INSTANTIATE_TEST_SUITE_P(Buses, SilenceFlagsByBusTest, ::testing::ValuesIn(kBusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SilenceFlagsTest, BypassFlagsOnlyTheOutputsThatAreSilent)
{
    prepare(SpeakerArr::kStereo, SpeakerArr::kStereo, 1.0);
    // The bypassed signal comes a few samples late: each pattern shows in its second block.
    for (const auto& [sounding, flags] : {std::pair {1U, 2U}, std::pair {2U, 1U}, std::pair {3U, 0U}, std::pair {0U, 3U}}) {
        run(sounding);
        EXPECT_EQ(run(sounding), flags) << "input channels sounding: " << sounding;
    }
}

TEST_F(SilenceFlagsTest, MonoInputInBypassFeedsBothOutputs)
{
    prepare(SpeakerArr::kMono, SpeakerArr::kStereo, 1.0);
    const auto delay = static_cast<int32>(plugin->processor().getLatencySamples());
    ASSERT_GT(delay, 0);
    run(1);
    EXPECT_EQ(run(1), 0u);
    for (int32 i = delay; i < 512; ++i) {
        ASSERT_EQ(block->output(0)[i], block->input(0)[i - delay]);
        ASSERT_EQ(block->output(1)[i], block->input(0)[i - delay]);
    }
}

TEST_F(SilenceFlagsTest, InputTheHostMarksSilentIsNotScanned)
{
    prepare(SpeakerArr::kStereo, SpeakerArr::kStereo);
    block->data().inputs[0].silenceFlags = 3;
    EXPECT_EQ(run(0), 3u);
}

TEST_F(SilenceFlagsTest, MonoInputIsProcessedWhateverTheInputSource)
{
    StateItems items = plugin->stateItems();
    items[InputSource] = 1.0; // "Right"
    ASSERT_EQ(plugin->loadState(encodeState(items)), kResultOk);
    prepare(SpeakerArr::kMono, SpeakerArr::kStereo);
    bool sounded = false;
    for (int index = 0; index < 100; ++index) {
        sounded = run(1) == 0 || sounded;
    }
    EXPECT_TRUE(sounded);
}

// Two instances play the same tone with block times 10 ms apart, one with Cyclic
// Clear Caches on; a pause of `pauseMs` comes before the last block. Returns the
// largest difference between the two in that block.
double cyclicClearDifference(host::BundleModule& module, int64_t pauseMs)
{
    std::vector<std::unique_ptr<BundleProcessor>> plugins;
    std::vector<std::unique_ptr<host::ProcessBlock<float>>> blocks;
    for (const double cyclicClear : {1.0, 0.0}) {
        plugins.push_back(std::make_unique<BundleProcessor>(module));
        StateItems items = plugins.back()->stateItems();
        items[CyclicClearCaches] = cyclicClear;
        EXPECT_EQ(plugins.back()->loadState(encodeState(items)), kResultOk);
        EXPECT_EQ(plugins.back()->prepare({}), kResultOk);
        blocks.push_back(std::make_unique<host::ProcessBlock<float>>(2, 2, 480, 48000.0));
    }
    constexpr int64_t kHour = 3600000000000; // ns: the timer's unit is then 10 ms
    double difference = 0.0;
    for (int index = 0; index < 30; ++index) {
        const int64_t time = kHour + index * 10000000 + (index == 29 ? pauseMs * 1000000 : 0);
        for (size_t p = 0; p < 2; ++p) {
            host::ProcessBlock<float>& block = *blocks[p];
            fillTone(block.input(0), 480, index * 480);
            fillTone(block.input(1), 480, index * 480);
            block.context().systemTime = time;
            EXPECT_EQ(processBlock(plugins[p]->processor(), block, 480), kResultOk);
        }
        if (index == 29) {
            for (int i = 0; i < 480; ++i) {
                difference = std::max(difference, static_cast<double>(std::abs(blocks[0]->output(0)[i] - blocks[1]->output(0)[i])));
            }
        }
    }
    return difference;
}

TEST_F(BundleProcessorTest, CyclicClearCachesClearsOnlyAfterAPause)
{
    EXPECT_EQ(cyclicClearDifference(*module, 0), 0.0);
    EXPECT_EQ(cyclicClearDifference(*module, 100), 0.0);
    EXPECT_GT(cyclicClearDifference(*module, 110), 0.0);
}

} // namespace
} // namespace keltor::test
