// The audio thread never allocates: not while processing, not for parameter,
// structural or preset changes, not when it takes a state or a "Clear" that the
// main thread handed over.
#include "AllocationCounter.h"
#include "BundleProcessor.h"

namespace keltor::test {
namespace {

using namespace Steinberg;

// Prepares the bundle for 256-sample blocks, then keeps one block and a running tone position so
// that successive calls carry on the same tone.
class AudioThreadAllocationTest : public BundleProcessorTest {
protected:
    void SetUp() override
    {
        BundleProcessorTest::SetUp();
        ProcessingSetUp setUp;
        setUp.maxBlock = 256;
        ASSERT_EQ(plugin->prepare(setUp), kResultOk);
    }

    // Allocations made by `blocks` blocks of the tone; `changes` adds each block's
    // parameter changes (not counted: that is the host's side).
    int64_t allocationsOver(int blocks, const std::function<void(int)>& changes = {})
    {
        // Filling the tone and adding parameter changes happen outside the counting window; only
        // the processBlock call is counted.
        int64_t total = 0;
        for (int index = 0; index < blocks; ++index) {
            fillTone(block.input(0), 256, position);
            fillTone(block.input(1), 256, position);
            position += 256;
            if (changes) {
                changes(index);
            }
            total += allocationsDuring([&] { processBlock(plugin->processor(), block, 256); });
        }
        return total;
    }

    // Two input and two output channels, 256 samples per block, at 48 kHz.
    host::ProcessBlock<float> block {2, 2, 256, 48000.0};
    int64_t position = 0;
};

TEST_F(AudioThreadAllocationTest, TheCounterSeesAllocationsInsideTheBundle)
{
    // A second BundleProcessor built inside the window must allocate. This shows the counter sees
    // the bundle's allocations, so a zero elsewhere is meaningful.
    EXPECT_GT(allocationsDuring([&] { BundleProcessor other(*module); }), 0);
}

TEST_F(AudioThreadAllocationTest, ProcessingAndParameterChangesAllocateNothing)
{
    EXPECT_EQ(allocationsOver(20), 0);
    // Each parameter cycles with a different period, so the blocks carry changing mixes of
    // normalized values from 0 up to below 1.
    EXPECT_EQ(allocationsOver(40, [&](int index) {
                  auto& changes = block.inputChanges();
                  changes.addChange(Input, 0, (index % 10) / 10.0);
                  changes.addChange(Output, 0, (index % 7) / 7.0);
                  changes.addChange(GateThreshold, 0, (index % 5) / 5.0);
                  changes.addChange(Ambience, 0, (index % 3) / 3.0);
                  changes.addChange(Bass, 0, (index % 9) / 9.0);
                  changes.addChange(Master, 0, (index % 4) / 4.0);
                  changes.addChange(R21, 0, (index % 6) / 6.0);
              }),
              0);
}

TEST_F(AudioThreadAllocationTest, StructuralChangesAndPresetsAllocateNothing)
{
    struct Change {
        Vst::ParamID id;
        double value;
    };
    // Covers bypass, channel mode, up-sampling (including an in-between value), source phase,
    // input source, two factory presets and a few other controls, each sent on its own.
    const Change changes[] = {
        {Bypass, 1.0},      {Bypass, 0.0},      {ChMode, 0.0},        {ChMode, 1.0},      {UpSampling, 0.0},
        {UpSampling, 1.0},  {UpSampling, 0.7},  {SrcPhase, 1.0},      {SrcPhase, 0.0},    {InputSource, 1.0},
        {InputSource, 0.5}, {R1, 0.9},          {R20, 0.1},           {kFactoryPresetParamId, 3.0 / 23.0},
        {kFactoryPresetParamId, 7.0 / 23.0},    {UpSampling, 1.0 / 3.0},
    };
    for (const Change& change : changes) {
        // Each change, then enough blocks for its fade out and in.
        EXPECT_EQ(allocationsOver(6, [&](int index) {
                      // The change goes only with the first of the six blocks; the remaining
                      // blocks cover its fade.
                      if (index == 0) {
                          block.inputChanges().addChange(change.id, 0, change.value);
                      }
                  }),
                  0)
            << "id " << change.id << " value " << change.value;
    }
}

TEST_F(AudioThreadAllocationTest, HandedOverStatesAndClearsAllocateNothing)
{
    StateItems items = plugin->stateItems();
    for (int round = 0; round < 8; ++round) {
        // Across the eight rounds, Up Sampling cycles 0 to 3, ChMode takes 0 to 7, and Bypass is
        // on in rounds 0, 3 and 6.
        items[UpSampling] = round % 4;
        items[ChMode] = round;
        items[Bypass] = round % 3 == 0 ? 1.0 : 0.0;
        // loadState runs on the test's thread outside the window; only the blocks that then take
        // the handed-over state are counted.
        ASSERT_EQ(plugin->loadState(encodeState(items)), kResultOk);
        EXPECT_EQ(allocationsOver(4), 0) << "state " << round;
        // The "Clear" message is likewise sent uncounted; the four blocks that take it are
        // counted.
        ASSERT_EQ(plugin->sendMessage("Clear"), kResultOk);
        EXPECT_EQ(allocationsOver(4), 0) << "clear " << round;
    }
}

} // namespace
} // namespace keltor::test
