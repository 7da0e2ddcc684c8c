// The block path and everything it calls never allocate, across processing, parameter
// changes of every update class, structural changes, fades, flushes and clears.
#include "AllocationCounter.h"
#include "EngineProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace keltor::test {
namespace {

constexpr int32_t kBlock = 256;

// Nothing on the block path may throw.
template <typename T>
CKeltorDSP<T>& anEngine() noexcept;

// anEngine has no body, which is allowed because it appears only inside noexcept, an unevaluated
// operand. None of these calls with null pointers and zero counts is ever run.
template <typename T>
constexpr bool blockPathIsNoexcept =
    noexcept(anEngine<T>().processInput(nullptr, nullptr, 0, false)) &&
    noexcept(anEngine<T>().processChain(nullptr, 0, nullptr)) &&
    noexcept(anEngine<T>().processOutput(nullptr, 0, false, nullptr)) &&
    noexcept(anEngine<T>().fadeChangeMono(nullptr, 0)) && noexcept(anEngine<T>().fadeChangeStereo(nullptr, 0)) &&
    noexcept(anEngine<T>().applyParameter(0)) && noexcept(anEngine<T>().applyPendingChanges()) &&
    noexcept(anEngine<T>().flushStages()) && noexcept(anEngine<T>().resetStageStates());
// The build fails if any block-path entry point loses noexcept, for either sample type.
static_assert(blockPathIsNoexcept<float>);
static_assert(blockPathIsNoexcept<double>);

template <typename T>
class RealTimeSafetyTest : public ::testing::Test {};

TYPED_TEST_SUITE(RealTimeSafetyTest, SampleTypes);

TYPED_TEST(RealTimeSafetyTest, ProcessingAndEveryKindOfChangeAllocateNothing)
{
    using T = TypeParam;
    struct Start {
        int32_t rate;
        double upSampling;
    };
    // At 96000 Hz "Off" leaves Resampler 1 without a kernel at activation: its first
    // kernel and the other phase are loaded on the audio thread.
    for (const Start start : {Start{44100, 2.0}, Start{96000, 0.0}, Start{768000, 2.0}}) {
        const int32_t rate = start.rate;
        // Up Sampling is set before setUp, so each start's choice is already in place when the
        // first rate arrives.
        EngineHarness<T> harness;
        harness.set(UpSampling, start.upSampling);
        harness.setUp(rate, kBlock);
        // These buffers and the silence block are allocated before the AllocationScope at 807
        // opens, so they are not counted.
        std::vector<T> left(kBlock);
        std::vector<T> right(kBlock);
        std::vector<T> out0(kBlock);
        std::vector<T> out1(kBlock);
        const std::vector<T> silence(kBlock, T(0));
        int32_t n = 0;
        // play continues sine and cosine from the running index n across calls. With stereoOut
        // false it passes a null second output.
        auto play = [&](int32_t blocks, bool stereoOut) {
            for (int32_t b = 0; b < blocks; ++b) {
                for (int32_t k = 0; k < kBlock; ++k) {
                    left[k] = static_cast<T>(0.3 * std::sin(0.05 * n));
                    right[k] = static_cast<T>(0.2 * std::cos(0.03 * n++));
                }
                harness.runBlock(left.data(), right.data(), out0.data(), stereoOut ? out1.data() : nullptr, kBlock);
            }
        };
        // rest feeds silence. The long run at 830 comes before the Up Sampling change at 831.
        auto rest = [&](int32_t blocks) {
            for (int32_t b = 0; b < blocks; ++b) {
                harness.runBlock(silence.data(), silence.data(), out0.data(), out1.data(), kBlock);
            }
        };

        // From here to 837 every block, parameter change, flush and clear must make no allocation
        // and no release.
        AllocationScope scope;
        play(4, true);
        // Level glides, ambience, gate threshold and knobs; then the circuit group at 816,
        // structural changes from 819, and Bypass on and off from 826.
        harness.set(Input, -3.0);
        harness.set(Output, 2.0);
        harness.set(Ambience, 7.0);
        harness.set(GateThreshold, -90.0);
        harness.set(Presence, 4.0);
        harness.set(R21, 2.0);
        play(2, false);
        harness.set(ChMode, 6.0);
        harness.set(Treble, 3.0);
        play(6, true);
        harness.set(UpSampling, 3.0);
        harness.set(InputSource, 2.0);
        harness.set(SrcPhase, 1.0);
        play(6, true);
        harness.set(UpSampling, 0.0);
        harness.set(Stereoizer, 0.0);
        play(6, false);
        harness.set(Bypass, 1.0);
        play(6, true);
        harness.set(Bypass, 0.0);
        play(6, true);
        rest(60);
        harness.set(UpSampling, 2.0);
        rest(2);
        play(2, true);
        // Flushing and clearing are checked as well, followed by more blocks.
        harness.engine.flushStages();
        harness.clear();
        play(2, false);
        EXPECT_EQ(scope.allocations(), 0) << rate;
        EXPECT_EQ(scope.releases(), 0) << rate;
        // Checks that the last Up Sampling change was applied within the counted blocks rather
        // than left pending.
        EXPECT_EQ(harness.engine.appliedSetting(StructuralSlot::UpSampling), 2.0);
    }
}

} // namespace
} // namespace keltor::test
