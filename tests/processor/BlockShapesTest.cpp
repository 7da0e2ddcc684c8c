// Blocks of any length, blocks without samples, and blocks the processor cannot
// take (they must give silence, never a crash or stale samples).
#include "BundleProcessor.h"

#include <cmath>
#include <functional>
#include <xmmintrin.h>

namespace keltor::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// The largest block the set-up declares, and the capacity of each render's block buffers.
constexpr int32 kMaxBlock = 512;
// Samples per channel in each render: half a second at 48 kHz.
constexpr int32 kLength = 24000;

template <typename T>
class BlockShapeTest : public BundleProcessorTest {
protected:
    // Renders kLength samples of the stereo tone through a new instance at `rate`,
    // in blocks of the given sizes (repeated), with an empty block after each when asked.
    std::vector<T> render(const std::vector<int32>& sizes, bool emptyBlocks = false, double rate = 48000.0)
    {
        // Each render uses a new instance, so no state carries over between the renders being
        // compared.
        BundleProcessor instance(*module);
        ProcessingSetUp setUp;
        setUp.sampleRate = rate;
        setUp.maxBlock = kMaxBlock;
        setUp.sampleSize = host::ProcessBlock<T>::symbolicSampleSize();
        EXPECT_EQ(instance.prepare(setUp), kResultOk);
        // The block's own rate stays 48000; the processor gets the rate under test through setUp.
        host::ProcessBlock<T> block(2, 2, kMaxBlock, 48000.0);
        std::vector<T> rendered;
        int64_t position = 0;
        for (size_t index = 0; position < kLength; ++index) {
            // The last block is cut to end at exactly kLength. With {441}, 54 full blocks make
            // 23814 samples, so the last block holds 186.
            const int32 count = std::min<int32>(sizes[index % sizes.size()], kLength - static_cast<int32>(position));
            fillTone(block.input(0), count, position);
            fillTone(block.input(1), count, position, 0.25);
            EXPECT_EQ(processBlock(instance.processor(), block, count), kResultOk);
            for (int32 i = 0; i < count; ++i) {
                // Output is interleaved: entry i is sample i/2 of channel i%2, as the failure
                // messages decode it.
                rendered.push_back(block.output(0)[i]);
                rendered.push_back(block.output(1)[i]);
            }
            position += count;
            if (emptyBlocks) {
                // The empty block comes after position has moved, so it adds no samples to the
                // rendering.
                EXPECT_EQ(processBlock(instance.processor(), block, 0), kResultOk);
            }
        }
        return rendered;
    }
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(BlockShapeTest, SampleTypes);

TYPED_TEST(BlockShapeTest, OddAndVaryingBlockSizesGiveTheSameAudioAtEveryRate)
{
    for (const double rate : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0, 705600.0,
                              768000.0}) {
        SCOPED_TRACE(rate);
        const std::vector<TypeParam> fixed = this->render({kMaxBlock}, false, rate);
        // These sizes include 1, the 512 maximum, 511 and odd lengths, cycled until kLength is
        // reached.
        const std::vector<TypeParam> varying = this->render({1, 7, 512, 13, 333, 64, 2, 511, 100}, false, rate);
        const std::vector<TypeParam> odd = this->render({441}, false, rate);
        ASSERT_EQ(fixed.size(), varying.size());
        ASSERT_EQ(fixed.size(), odd.size());
        double peak = 0.0;
        for (TypeParam sample : fixed) {
            ASSERT_TRUE(std::isfinite(sample));
            peak = std::max(peak, std::abs(static_cast<double>(sample)));
        }
        // A silent rendering would pass every comparison below, so some output must be non-zero.
        ASSERT_GT(peak, 0.0);
        // Work split at other block boundaries rounds differently; a sample out of
        // place differs by several percent of the peak.
        const double tolerance = peak * (std::is_same_v<TypeParam, float> ? 1e-3 : 1e-8);
        for (size_t i = 0; i < fixed.size(); ++i) {
            ASSERT_NEAR(varying[i], fixed[i], tolerance) << "sample " << i / 2 << " channel " << i % 2;
            ASSERT_NEAR(odd[i], fixed[i], tolerance) << "sample " << i / 2 << " channel " << i % 2;
        }
    }
}

TYPED_TEST(BlockShapeTest, EmptyBlocksChangeNothingInTheAudio)
{
    // Exact equality: an empty block may not change any state that affects later samples.
    EXPECT_EQ(this->render({256}, true), this->render({256}));
}

TEST_F(BundleProcessorTest, AnEmptyBlockTakesItsParameterChangesAndTouchesNoBuffer)
{
    // Set up with the default set-up.
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    host::ProcessBlock<float> block(2, 2, 512, 48000.0);
    std::fill_n(block.output(0), 512, 0.75f);
    block.data().outputs[0].silenceFlags = 0;
    // Output normalized 0.25 must show up as -12.5 in the state items even though the block has no
    // samples. The prefilled 0.75 and the cleared silence flags must be left as they were.
    block.inputChanges().addChange(Output, 0, 0.25);
    ASSERT_EQ(processBlock(plugin->processor(), block, 0), kResultOk);
    EXPECT_EQ(plugin->stateItems()[Output], -12.5);
    EXPECT_TRUE(std::all_of(block.output(0), block.output(0) + 512, [](float s) { return s == 0.75f; }));
    EXPECT_EQ(block.data().outputs[0].silenceFlags, 0u);
}

// name labels the case, spoil breaks the block after setBlockSize, and samples is the length set
// before spoiling.
struct MalformedCase {
    const char* name;
    std::function<void(host::ProcessBlock<float>&)> spoil;
    int32 samples;
};

// Each spoils a well-formed stereo block of the set-up (48 kHz, at most 256 samples).
const MalformedCase kMalformedCases[] = {
    {"LongerThanTheSetUp", [](host::ProcessBlock<float>&) {}, 1024},
    {"NegativeLength", [](host::ProcessBlock<float>& b) { b.data().numSamples = -5; }, 256},
    {"MonoInputOnStereoBus", [](host::ProcessBlock<float>& b) { b.data().inputs[0].numChannels = 1; }, 256},
    {"MonoOutputOnStereoBus", [](host::ProcessBlock<float>& b) { b.data().outputs[0].numChannels = 1; }, 256},
    {"MissingInputBus", [](host::ProcessBlock<float>& b) { b.data().numInputs = 0; }, 256},
    {"MissingChannel", [](host::ProcessBlock<float>& b) { b.data().inputs[0].channelBuffers32[1] = nullptr; }, 256},
    {"MissingBufferList", [](host::ProcessBlock<float>& b) { b.data().inputs[0].channelBuffers32 = nullptr; }, 256},
    {"WrongSampleSize", [](host::ProcessBlock<float>& b) { b.data().symbolicSampleSize = kSample64; }, 256},
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const MalformedCase& c, std::ostream* out)
{
    *out << c.name;
}

class MalformedBlockTest : public BundleProcessorTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedBlockTest, GivesSilenceAndTheNextGoodBlockSounds)
{
    ProcessingSetUp setUp;
    setUp.maxBlock = 256;
    ASSERT_EQ(plugin->prepare(setUp), kResultOk);

    // Warm up, so that a wrong block would have a tail to leak.
    host::ProcessBlock<float> good(2, 2, 256, 48000.0);
    for (int index = 0; index < 50; ++index) {
        fillTone(good.input(0), 256, index * 256);
        fillTone(good.input(1), 256, index * 256);
        ASSERT_EQ(processBlock(plugin->processor(), good, 256), kResultOk);
    }

    // The buffer holds 1024 samples, so the LongerThanTheSetUp case can ask for four times the
    // declared maximum.
    host::ProcessBlock<float> bad(2, 2, 1024, 48000.0);
    fillTone(bad.input(0), 1024, 0);
    fillTone(bad.input(1), 1024, 0);
    // Both outputs are prefilled with 0.5, so samples the processor did not write show up as
    // non-zero.
    std::fill_n(bad.output(0), 1024, 0.5f);
    std::fill_n(bad.output(1), 1024, 0.5f);
    ASSERT_TRUE(bad.setBlockSize(GetParam().samples));
    GetParam().spoil(bad);
    // Read after spoiling: a negative length becomes 0, so no sample is checked for that case.
    const int32 written = std::max(bad.data().numSamples, 0);
    ASSERT_EQ(plugin->processor().process(bad.data()), kResultOk);
    // For WrongSampleSize the buffers hold floats but are marked 64-bit, so their contents are not
    // checked.
    if (GetParam().name != std::string("WrongSampleSize")) {
        // The loop bound is read after spoiling, so the mono-output case checks channel 0 only.
        for (int32 channel = 0; channel < bad.data().outputs[0].numChannels; ++channel) {
            for (int32 i = 0; i < written; ++i) {
                ASSERT_EQ(bad.output(channel)[i], 0.0f) << "channel " << channel << " sample " << i;
            }
        }
        if (written > 0) {
            // Bit 0 flags channel 0 of the output bus as silent.
            EXPECT_NE(bad.data().outputs[0].silenceFlags & 1, 0u);
        }
    }

    double energy = 0.0;
    // Sample 100 of each of 50 good blocks must add up to more than zero, showing the processor
    // recovers.
    for (int index = 0; index < 50; ++index) {
        fillTone(good.input(0), 256, index * 256);
        fillTone(good.input(1), 256, index * 256);
        ASSERT_EQ(processBlock(plugin->processor(), good, 256), kResultOk);
        energy += std::abs(good.output(0)[100]);
    }
    EXPECT_GT(energy, 0.0);
}

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Blocks, MalformedBlockTest, ::testing::ValuesIn(kMalformedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BundleProcessorTest, BlocksOfTheOtherSampleSizeAreSilencedInTheirOwnType)
{
    // Prepared with the default set-up, then given a block of doubles.
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    host::ProcessBlock<double> block(2, 2, 512, 48000.0);
    fillTone(block.input(0), 512, 0);
    std::fill_n(block.output(0), 512, 0.5);
    std::fill_n(block.output(1), 512, 0.5);
    ASSERT_EQ(processBlock(plugin->processor(), block, 512), kResultOk);
    EXPECT_TRUE(std::all_of(block.output(0), block.output(0) + 512, [](double s) { return s == 0.0; }));
    EXPECT_TRUE(std::all_of(block.output(1), block.output(1) + 512, [](double s) { return s == 0.0; }));
    // Flag value 3 marks both output channels silent.
    EXPECT_EQ(block.data().outputs[0].silenceFlags, 3u);
}

TEST_F(BundleProcessorTest, BlocksBeforeActivationAreSilent)
{
    // setupProcessing alone, without the prepare step, leaves the processor not activated.
    ProcessSetup setUp {kRealtime, kSample32, 512, 48000.0};
    ASSERT_EQ(plugin->processor().setupProcessing(setUp), kResultOk);
    host::ProcessBlock<float> block(2, 2, 512, 48000.0);
    fillTone(block.input(0), 512, 0);
    std::fill_n(block.output(0), 512, 0.5f);
    ASSERT_EQ(processBlock(plugin->processor(), block, 512), kResultOk);
    EXPECT_TRUE(std::all_of(block.output(0), block.output(0) + 512, [](float s) { return s == 0.0f; }));
}

TEST_F(BundleProcessorTest, ProcessingLeavesTheHostsFloatingPointModeAsItWas)
{
    // Bit 15 of MXCSR is the SSE flush-to-zero flag.
    constexpr unsigned int kFlushToZero = 0x8000;
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    host::ProcessBlock<float> block(2, 2, 512, 48000.0);
    const unsigned int saved = _mm_getcsr();
    for (const unsigned int mode : {0u, kFlushToZero}) {
        _mm_setcsr((saved & ~kFlushToZero) | mode);
        for (int index = 0; index < 10; ++index) {
            fillTone(block.input(0), 512, index * 512);
            fillTone(block.input(1), 512, index * 512);
            ASSERT_EQ(processBlock(plugin->processor(), block, 512), kResultOk);
            // Checked after every block, with flush-to-zero both off and on.
            EXPECT_EQ(_mm_getcsr() & kFlushToZero, mode);
        }
    }
    // Puts back the test thread's original mode.
    _mm_setcsr(saved);
}

} // namespace
} // namespace keltor::test
