// Bypass through the built bundle: the reported latency stays what it is, and the bypassed
// signal is the input delayed by it, so the host's delay compensation keeps the audio in
// place and the bypass fade crosses between aligned signals.
#include "BundleRender.h"
#include "SoundTest.h"

#include "params/ParameterIds.h"

#include <cmath>

namespace keltor::test {
namespace {

struct BypassCase {
    double rate;
    double upSampling;
    double srcPhase;
};

class BypassAlignmentTest : public SoundTestWithParam<BypassCase> {};

TEST_P(BypassAlignmentTest, BypassKeepsTheLatencyAndDelaysTheDrySignalByIt)
{
    const BypassCase& c = GetParam();
    for (bool doublePrecision : {false, true}) {
        Take take;
        take.rate = c.rate;
        take.blocks = {512};
        take.doublePrecision = doublePrecision;
        take.settings = {{UpSampling, c.upSampling}, {SrcPhase, c.srcPhase}};
        take.input = steadyNote(static_cast<std::size_t>(0.5 * c.rate), c.rate, 220.0, 0.2);
        const TakeOutput processed = playTake(*module, take);
        ASSERT_FALSE(processed.latency.empty());
        const uint32_t latency = processed.latency.back();
        ASSERT_GT(latency, 0U);

        // Bypass from the start, then switched off and on again while playing.
        take.settings.emplace_back(Bypass, 1.0);
        take.changes = {{static_cast<int64_t>(0.2 * c.rate), Bypass, 0.0}, {static_cast<int64_t>(0.35 * c.rate), Bypass, 1.0}};
        const TakeOutput bypassed = playTake(*module, take);
        ASSERT_FALSE(bypassed.latency.empty());
        for (uint32_t reported : bypassed.latency) {
            ASSERT_EQ(reported, latency);
        }
        // Up to the block that carries the change (changes act from the start of their block).
        const auto end = static_cast<std::size_t>(0.2 * c.rate) / 512 * 512;
        for (std::size_t i = 0; i < end; ++i) {
            const double x = i >= latency ? take.input[i - latency] : 0.0;
            const double dry = doublePrecision ? x : static_cast<double>(static_cast<float>(x));
            ASSERT_NEAR(bypassed.left[i], dry, doublePrecision ? 1e-12 : 1e-7) << "sample " << i;
            ASSERT_EQ(bypassed.right[i], bypassed.left[i]) << "sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, BypassAlignmentTest,
                         ::testing::Values(BypassCase {44100.0, 2.0, 0.0}, BypassCase {48000.0, 2.0, 0.0},
                                           BypassCase {96000.0, 2.0, 0.0}, BypassCase {48000.0, 3.0, 1.0},
                                           BypassCase {192000.0, 0.0, 1.0}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.rate)) + "HzUpSampling" +
                                    std::to_string(static_cast<int>(info.param.upSampling)) + "Phase" +
                                    std::to_string(static_cast<int>(info.param.srcPhase));
                         });

} // namespace
} // namespace keltor::test
