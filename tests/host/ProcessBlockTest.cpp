/*
 * Tests ProcessBlock, which holds the audio buffers, parameter change lists and process context
 * for one input and one output bus and wires them into a VST3 ProcessData. Each test runs for both
 * 32-bit float and 64-bit double samples.
 */
#include "host/ProcessBlock.h"

#include <gtest/gtest.h>

namespace keltor::host {
namespace {

using namespace Steinberg;

template <typename T>
T** channelsOf(Vst::AudioBusBuffers& bus)
{
    // if constexpr discards the other branch, so each instantiation returns the pointer array that
    // matches its own sample type.
    if constexpr (sizeof(T) == sizeof(Vst::Sample32))
        return bus.channelBuffers32;
    else
        return bus.channelBuffers64;
}

template <typename T>
class ProcessBlockTest : public ::testing::Test {};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(ProcessBlockTest, SampleTypes);

TYPED_TEST(ProcessBlockTest, WiresBusesChangesAndContextIntoProcessData)
{
    // The arguments, as the checks below confirm, are input channels, output channels, reserved
    // block size in samples and sample rate.
    ProcessBlock<TypeParam> block(1, 2, 64, 48000.0);
    Vst::ProcessData& data = block.data();
    EXPECT_EQ(data.symbolicSampleSize, sizeof(TypeParam) == 4 ? Vst::kSample32 : Vst::kSample64);
    EXPECT_EQ(data.numSamples, 64);
    ASSERT_EQ(data.numInputs, 1);
    ASSERT_EQ(data.numOutputs, 1);
    EXPECT_EQ(data.inputs[0].numChannels, 1);
    EXPECT_EQ(data.outputs[0].numChannels, 2);
    EXPECT_EQ(channelsOf<TypeParam>(data.inputs[0])[0], block.input(0));
    EXPECT_EQ(channelsOf<TypeParam>(data.outputs[0])[1], block.output(1));
    EXPECT_NE(block.output(0), block.output(1));
    EXPECT_EQ(data.inputParameterChanges, &block.inputChanges());
    EXPECT_EQ(data.outputParameterChanges, &block.outputChanges());
    ASSERT_EQ(data.processContext, &block.context());
    EXPECT_EQ(data.processContext->sampleRate, 48000.0);

    // The buffers hold a full block and start silent.
    block.output(1)[63] = TypeParam(1);
    EXPECT_EQ(block.input(0)[63], TypeParam(0));
}

TYPED_TEST(ProcessBlockTest, BlockSizeStaysWithinWhatWasReserved)
{
    ProcessBlock<TypeParam> block(2, 2, 32, 44100.0);
    EXPECT_TRUE(block.setBlockSize(0));
    EXPECT_EQ(block.data().numSamples, 0);
    EXPECT_TRUE(block.setBlockSize(32));
    // Sizes from 0 up to the reserved 32 are accepted. 33 and -1 are refused and leave numSamples
    // at the last accepted value.
    EXPECT_FALSE(block.setBlockSize(33));
    EXPECT_FALSE(block.setBlockSize(-1));
    EXPECT_EQ(block.data().numSamples, 32);
}

} // namespace
} // namespace keltor::host
