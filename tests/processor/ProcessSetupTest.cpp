// Sample sizes, host rates, the tail and the latency the host is told.
#include "BundleProcessor.h"

#include "host/RunLoop.h"
#include "params/ParameterIds.h"

#include <cmath>
#include <limits>

namespace keltor::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

using ProcessSetupTest = BundleProcessorTest;

// Only the two VST 3 symbolic sizes are accepted; 2 and -1 are refused.
TEST_F(ProcessSetupTest, Processes32And64BitSamplesOnly)
{
    EXPECT_EQ(plugin->processor().canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(plugin->processor().canProcessSampleSize(kSample64), kResultTrue);
    EXPECT_EQ(plugin->processor().canProcessSampleSize(2), kResultFalse);
    EXPECT_EQ(plugin->processor().canProcessSampleSize(-1), kResultFalse);

    // Fields in VST 3 order: process mode, sample size 2, at most 512 samples, 48 kHz; the unknown
    // size alone makes the set-up fail.
    ProcessSetup unknownSize {kRealtime, 2, 512, 48000.0};
    EXPECT_EQ(plugin->processor().setupProcessing(unknownSize), kResultFalse);
}

// A host rate and the result setupProcessing must return for it.
struct RateCase {
    double rate;
    tresult result;
};

// The accepted rates are 44.1 kHz and 48 kHz times 1, 2, 4, 8 and 16; the fraction is dropped, so
// 44100.9 counts as 44100 but 44099.99 as 44099, which is refused.
const RateCase kRateCases[] = {
    {44100.0, kResultOk}, {48000.0, kResultOk}, {88200.0, kResultOk}, {96000.0, kResultOk},
    {176400.0, kResultOk}, {192000.0, kResultOk}, {352800.0, kResultOk}, {384000.0, kResultOk},
    {705600.0, kResultOk}, {768000.0, kResultOk},
    // A rate counts by its whole hertz.
    {44100.9, kResultOk}, {44099.99, kResultFalse},
    {32000.0, kResultFalse}, {1000000.0, kResultFalse}, {0.0, kResultFalse}, {-48000.0, kResultFalse},
    {std::numeric_limits<double>::quiet_NaN(), kResultFalse}, {std::numeric_limits<double>::infinity(), kResultFalse},
};

void PrintTo(const RateCase& c, std::ostream* out)
{
    *out << c.rate << " Hz";
}

class SampleRateTest : public BundleProcessorTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(SampleRateTest, RunsAtSupportedRatesAndGivesSilenceAtOthers)
{
    const RateCase& c = GetParam();
    // The result is only expected, not asserted, because activation and processing must still
    // succeed after a refused rate.
    ProcessSetup setUp {kRealtime, kSample32, 256, c.rate};
    EXPECT_EQ(plugin->processor().setupProcessing(setUp), c.result);
    ASSERT_EQ(plugin->component().setActive(true), kResultOk);
    ASSERT_EQ(plugin->processor().setProcessing(true), kResultOk);

    host::ProcessBlock<float> block(2, 2, 256, c.rate);
    double energy = 0.0;
    // 40 blocks of 256, that is 10240 samples of the tone, with positions continuing from block to
    // block.
    for (int index = 0; index < 40; ++index) {
        fillTone(block.input(0), 256, index * 256);
        fillTone(block.input(1), 256, index * 256);
        // Outputs are preset to 9.0, so a block left unwritten would show up as energy; zero
        // energy needs real zeros.
        std::fill_n(block.output(0), 256, 9.0f);
        std::fill_n(block.output(1), 256, 9.0f);
        ASSERT_EQ(processBlock(plugin->processor(), block, 256), kResultOk);
        for (int i = 0; i < 256; ++i) {
            ASSERT_TRUE(std::isfinite(block.output(0)[i]) && std::isfinite(block.output(1)[i]));
            // Both channels must be finite, but energy is summed from the left channel only.
            energy += block.output(0)[i] * block.output(0)[i];
        }
    }
    if (c.result == kResultOk) {
        EXPECT_GT(energy, 0.0);
    } else {
        EXPECT_EQ(energy, 0.0);
        // Silence flags 3 set the bits of both output channels.
        EXPECT_EQ(block.data().outputs[0].silenceFlags, 3u);
    }
    plugin->processor().setProcessing(false);
    plugin->component().setActive(false);
}

INSTANTIATE_TEST_SUITE_P(Rates, SampleRateTest, ::testing::ValuesIn(kRateCases));

TEST_F(ProcessSetupTest, AnUnsupportedRateStopsProcessingUntilASupportedOne)
{
    ProcessSetup bad {kRealtime, kSample32, 64, 32000.0};
    ProcessSetup good {kRealtime, kSample32, 64, 48000.0};
    host::ProcessBlock<float> block(2, 2, 64, 48000.0);

    // Each call renders 200 blocks of 64 (12800 samples) into the same block, restarting the tone
    // at position 0, and returns the left channel's energy.
    const auto renderEnergy = [&] {
        double energy = 0.0;
        for (int index = 0; index < 200; ++index) {
            fillTone(block.input(0), 64, index * 64);
            fillTone(block.input(1), 64, index * 64);
            EXPECT_EQ(processBlock(plugin->processor(), block, 64), kResultOk);
            for (int i = 0; i < 64; ++i) {
                energy += block.output(0)[i] * block.output(0)[i];
            }
        }
        return energy;
    };

    ASSERT_EQ(plugin->processor().setupProcessing(good), kResultOk);
    ASSERT_EQ(plugin->component().setActive(true), kResultOk);
    EXPECT_GT(renderEnergy(), 0.0);
    plugin->component().setActive(false);

    // Set up while inactive, as in the VST 3 order; the refusal is what silences the next
    // activation.
    EXPECT_EQ(plugin->processor().setupProcessing(bad), kResultFalse);
    ASSERT_EQ(plugin->component().setActive(true), kResultOk);
    EXPECT_EQ(renderEnergy(), 0.0);
    plugin->component().setActive(false);

    // A supported set-up brings sound back on the same instance.
    ASSERT_EQ(plugin->processor().setupProcessing(good), kResultOk);
    ASSERT_EQ(plugin->component().setActive(true), kResultOk);
    EXPECT_GT(renderEnergy(), 0.0);
    plugin->component().setActive(false);
}

TEST_F(ProcessSetupTest, SetUpIsRefusedForBlocksTooLargeToPrepare)
{
    // 1 << 28 is 268435456 samples and is refused; 1 << 20, 1048576 samples, is accepted.
    ProcessSetup huge {kRealtime, kSample32, 1 << 28, 48000.0};
    EXPECT_EQ(plugin->processor().setupProcessing(huge), kResultFalse);
    ProcessSetup largest {kRealtime, kSample32, 1 << 20, 48000.0};
    EXPECT_EQ(plugin->processor().setupProcessing(largest), kResultOk);
}

// The RMS of the left output over the last 0.3 s of 1 s of the tone, in the given sample size,
// after `changes` (sent with the first block).
template <typename T>
double renderRms(BundleProcessor& plugin, std::initializer_list<std::pair<Vst::ParamID, double>> changes = {})
{
    // Prepares with the sample size matching T, so the float and double engines can be chosen per
    // call.
    ProcessingSetUp setUp;
    setUp.sampleSize = host::ProcessBlock<T>::symbolicSampleSize();
    EXPECT_EQ(plugin.prepare(setUp), kResultOk);
    host::ProcessBlock<T> block(2, 2, 512, 48000.0);
    for (const auto& [id, value] : changes) {
        block.inputChanges().addChange(id, 0, value);
    }
    double sum = 0.0;
    int count = 0;
    // 94 blocks of 512 are 48128 samples, about 1 s at 48 kHz; blocks 66 to 93 are 28 blocks,
    // 14336 samples, about the last 0.3 s.
    for (int index = 0; index < 94; ++index) {
        fillTone(block.input(0), 512, index * 512);
        fillTone(block.input(1), 512, index * 512);
        EXPECT_EQ(processBlock(plugin.processor(), block, 512), kResultOk);
        // The condition skips the earlier blocks whole; count grows only for summed samples, so it
        // is the divisor of the mean.
        for (int i = 0; index >= 66 && i < 512; ++i, ++count) {
            sum += static_cast<double>(block.output(0)[i]) * block.output(0)[i];
        }
    }
    // Each call prepares and stops, so calls can follow one another with different sample sizes.
    plugin.stop();
    return std::sqrt(sum / count);
}

TEST_F(ProcessSetupTest, SwitchingTheSampleSizeBackFindsTheLatestValues)
{
    const double before = renderRms<float>(*plugin);
    ASSERT_GT(before, 0.0);
    // Output -20 dB while the double engine runs...
    renderRms<double>(*plugin, {{Output, 0.1}});
    // Output 0.1 gives 0.1 * 50 - 25 = -20 dB, an amplitude ratio of 10^(-20/20) = 0.1, which is
    // the ratio expected from the float engine.
    ASSERT_EQ(plugin->stateItems()[Output], -20.0);
    // ...is what the float engine plays when the host switches back.
    EXPECT_NEAR(renderRms<float>(*plugin) / before, 0.1, 0.01);
}

TEST_F(ProcessSetupTest, AsksTheHostForTheSystemTime)
{
    FUnknownPtr<IProcessContextRequirements> requirements(&plugin->processor());
    ASSERT_TRUE(requirements);
    // The flags must be exactly the system time, with no other context requirement.
    EXPECT_EQ(requirements->getProcessContextRequirements(), IProcessContextRequirements::kNeedSystemTime);
}

TEST_F(ProcessSetupTest, TailIs8192SamplesInEveryState)
{
    // The tail is checked before prepare, after prepare, and after Bypass is loaded through state
    // and a block is processed.
    EXPECT_EQ(plugin->processor().getTailSamples(), 8192u);
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    EXPECT_EQ(plugin->processor().getTailSamples(), 8192u);
    StateItems items = plugin->stateItems();
    items[Bypass] = 1.0;
    ASSERT_EQ(plugin->loadState(encodeState(items)), kResultOk);
    host::ProcessBlock<float> block(2, 2, 512, 48000.0);
    ASSERT_EQ(processBlock(plugin->processor(), block, 512), kResultOk);
    EXPECT_EQ(plugin->processor().getTailSamples(), 8192u);
}

// The latency the host is told, in samples, per host rate and Up Sampling (0 to 3),
// for SRC Phase "Minimum Phase" and "Linear Phase", with the cabinet on: the sum of
// the three resamplers' delays at the host rate.
struct LatencyRow {
    int32 rate;
    // Indexed by Up Sampling 0 to 3; linearPhase is the same for SRC Phase "Linear Phase".
    std::array<uint32, 4> minimumPhase;
    std::array<uint32, 4> linearPhase;
};

// At 44.1 and 48 kHz, Up Sampling 0 adds no latency in either phase; a rate and its 48 kHz
// counterpart share a row, except at 96 kHz with Up Sampling 3 in minimum phase (10 rather than
// 9).
const LatencyRow kLatencyTable[] = {
    {44100, {0, 2, 3, 3}, {0, 31, 32, 32}},          {48000, {0, 2, 3, 3}, {0, 31, 32, 32}},
    {88200, {8, 8, 9, 9}, {62, 62, 78, 79}},         {96000, {8, 8, 9, 10}, {62, 62, 78, 79}},
    {176400, {18, 18, 18, 19}, {126, 126, 126, 142}}, {192000, {18, 18, 18, 19}, {126, 126, 126, 142}},
    {352800, {38, 38, 38, 38}, {254, 254, 254, 254}}, {384000, {38, 38, 38, 38}, {254, 254, 254, 254}},
    {705600, {76, 76, 76, 76}, {510, 510, 510, 510}}, {768000, {76, 76, 76, 76}, {510, 510, 510, 510}},
};

void PrintTo(const LatencyRow& row, std::ostream* out)
{
    *out << row.rate << " Hz";
}

class LatencyTest : public BundleProcessorTest, public ::testing::WithParamInterface<LatencyRow> {
protected:
    // The host offers a run loop, as Linux hosts do.
    void SetUp() override
    {
        BundleProcessorTest::SetUp();
        // The fixture's instance is destroyed first, then rebuilt with the run loop offered to it.
        plugin.reset();
        plugin = std::make_unique<BundleProcessor>(*module, &runLoop);
    }

    void TearDown() override
    {
        plugin.reset();
        // Once the plug-in is destroyed, no timer it registered may remain on the run loop.
        EXPECT_EQ(runLoop.timerCount(), 0u);
        BundleProcessorTest::TearDown();
    }

    // Counts the restartComponent calls the host's handler received with the latency-changed flag.
    size_t latencyRestarts() { return plugin->plugin().handler().restartsWith(kLatencyChanged); }

    // Loads the settings into the inactive processor, sets it up at the row's rate
    // and returns the latency it reports.
    uint32 latencyFor(double upSampling, double srcPhase, double notification, double bypass)
    {
        // The settings go in through loadState while the processor is inactive, and the set-up
        // that follows fixes the latency that is read.
        StateItems items = plugin->stateItems();
        items[UpSampling] = upSampling;
        items[SrcPhase] = srcPhase;
        items[LatencyNotification] = notification;
        items[Bypass] = bypass;
        EXPECT_EQ(plugin->loadState(encodeState(items)), kResultOk);
        ProcessSetup setUp {kRealtime, kSample32, 512, static_cast<double>(GetParam().rate)};
        EXPECT_EQ(plugin->processor().setupProcessing(setUp), kResultOk);
        return plugin->processor().getLatencySamples();
    }

    host::RunLoop runLoop;
};

// Up Sampling and SRC Phase move while the host processes (silent blocks, so
// each change applies in its block): the host learns each new latency from the
// run loop's timer, with no other call into the plug-in, once per change.
TEST_P(LatencyTest, FollowsRateUpSamplingAndPhaseAndEveryChangeIsReported)
{
    const LatencyRow& row = GetParam();
    ProcessingSetUp setUp;
    setUp.sampleRate = row.rate;
    ASSERT_EQ(plugin->prepare(setUp), kResultOk);
    host::ProcessBlock<float> block(2, 2, 512, row.rate);
    const size_t restartsBefore = latencyRestarts();
    // The latency after prepare is the baseline, so the first step counts as a change only if it
    // differs from it.
    uint32 previous = plugin->processor().getLatencySamples();
    size_t changes = 0;
    for (int upSampling = 0; upSampling < 4; ++upSampling) {
        for (int phase = 0; phase < 2; ++phase) {
            SCOPED_TRACE("Up Sampling " + std::to_string(upSampling) + ", SRC Phase " + std::to_string(phase));
            const uint32 expected = phase == 0 ? row.minimumPhase[static_cast<size_t>(upSampling)]
                                               : row.linearPhase[static_cast<size_t>(upSampling)];
            // Up Sampling is a four-entry list: 0, 1/3, 2/3 and 1 give ceil(v * 4) - 1 = 0, 1, 2
            // and 3. SRC Phase is a switch, so 0 and 1 select its two states.
            block.inputChanges().addChange(UpSampling, 0, upSampling / 3.0);
            block.inputChanges().addChange(SrcPhase, 0, phase);
            ASSERT_EQ(processBlock(plugin->processor(), block, 512), kResultOk);
            EXPECT_EQ(plugin->processor().getLatencySamples(), expected);
            // process itself reports nothing; the timer does.
            EXPECT_EQ(latencyRestarts() - restartsBefore, changes);
            runLoop.advance(100);
            // Only a new value counts, so a step that repeats the previous latency sends no
            // restart.
            changes += expected != previous ? 1 : 0;
            previous = expected;
            EXPECT_EQ(latencyRestarts() - restartsBefore, changes);
        }
    }
    // At 44.1 kHz the steps go 0, 0, 2, 31, 3, 32, 3, 32, which is six changes after the first
    // step.
    EXPECT_GE(changes, 6u);
}

// Bypass delays the dry signal by the path's latency, so automating it never changes the
// latency the host compensates.
TEST_P(LatencyTest, IsZeroWithoutLatencyNotificationAndKeptWhenBypassed)
{
    // With Latency Notification off, the largest setting reports 0; with it on, Bypass on or off
    // reports the same linear-phase latency.
    EXPECT_EQ(latencyFor(3, 1, 0.0, 0.0), 0u);
    EXPECT_EQ(latencyFor(3, 1, 1.0, 1.0), GetParam().linearPhase[3]);
    EXPECT_EQ(latencyFor(3, 1, 1.0, 0.0), GetParam().linearPhase[3]);
    EXPECT_EQ(latencyFor(2, 0, 1.0, 1.0), GetParam().minimumPhase[2]);
}

// Each instance is named by its rate in hertz.
INSTANTIATE_TEST_SUITE_P(Rates, LatencyTest, ::testing::ValuesIn(kLatencyTable),
                         [](const auto& info) { return std::to_string(info.param.rate); });

} // namespace
} // namespace keltor::test
