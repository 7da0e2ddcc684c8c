// The latency figure the host is told: truncated for minimum-phase resampling,
// rounded half away from zero for linear phase, in single precision.
#include "processor/LatencyInSamples.h"

#include <gtest/gtest.h>

#include <limits>

namespace keltor {
namespace {

struct LatencyCase {
    int32_t rate;
    float seconds;
    uint32_t minimumPhase;
    uint32_t linearPhase;
};

const LatencyCase kLatencyCases[] = {
    {1000, 0.0279f, 27, 28},   // 27.9 samples
    {2, 13.75f, 27, 28},       // exactly 27.5
    {1000, 0.0274f, 27, 27},   // 27.4
    {48000, 0.0f, 0, 0},
    {48000, 0.001f, 48, 48},
    {-1, 0.001f, 0, 0},        // no rate yet
    {48000, -0.5f, 0, 0},
    {48000, std::numeric_limits<float>::quiet_NaN(), 0, 0},
    {768000, 1.0e9f, 16777216, 16777216},
};

void PrintTo(const LatencyCase& c, std::ostream* out)
{
    *out << c.rate << " Hz times " << c.seconds << " s";
}

class LatencyInSamplesTest : public ::testing::TestWithParam<LatencyCase> {};

TEST_P(LatencyInSamplesTest, RoundsByResamplerPhase)
{
    const LatencyCase& c = GetParam();
    EXPECT_EQ(latencyInSamples(c.rate, c.seconds, false), c.minimumPhase);
    EXPECT_EQ(latencyInSamples(c.rate, c.seconds, true), c.linearPhase);
}

INSTANTIATE_TEST_SUITE_P(Figures, LatencyInSamplesTest, ::testing::ValuesIn(kLatencyCases));

} // namespace
} // namespace keltor
