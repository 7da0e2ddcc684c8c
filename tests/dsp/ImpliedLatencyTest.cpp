// The latency that settings imply, computed without an engine, against the engine's own
// figure once the change is applied: for every supported rate, every Up Sampling, both
// SRC Phases, Cabinet Sim off and on and Latency Notification off and on, each reached
// from every other combination of the engine's settings, in the float and the double
// engine.
#include "EngineProbe.h"
#include "processor/ImpliedLatency.h"
#include "processor/SupportedSampleRates.h"

#include <gtest/gtest.h>

#include <vector>

namespace keltor::test {
namespace {

// The settings the engine applies (Latency Notification is the processor's alone).
std::vector<LatencySettings> engineSettings()
{
    std::vector<LatencySettings> all;
    for (const double upSampling : {0.0, 1.0, 2.0, 3.0}) {
        for (const double srcPhase : {0.0, 1.0}) {
            for (const double cabinetSim : {0.0, 1.0}) {
                all.push_back({upSampling, cabinetSim, srcPhase, 1.0});
            }
        }
    }
    return all;
}

template <typename T>
void applySettings(EngineHarness<T>& harness, const LatencySettings& settings)
{
    harness.set(UpSampling, settings.upSampling);
    harness.set(CabinetSim, settings.cabinetSim);
    harness.set(SrcPhase, settings.srcPhase);
    harness.clear();
}

template <typename T>
class ImpliedLatencyTest : public ::testing::Test {};

TYPED_TEST_SUITE(ImpliedLatencyTest, SampleTypes);

TYPED_TEST(ImpliedLatencyTest, EqualsTheEnginesFigureAfterEveryChange)
{
    using T = TypeParam;
    const std::vector<LatencySettings> all = engineSettings();
    for (const int32_t rate : SupportedSampleRates) {
        EngineHarness<T> harness;
        harness.setUp(rate, 64);
        for (const LatencySettings& from : all) {
            for (const LatencySettings& to : all) {
                if (&from == &to) {
                    continue;
                }
                applySettings(harness, from);
                applySettings(harness, to);
                ASSERT_FALSE(harness.engine.hasPendingStructuralChange());
                for (const double notification : {0.0, 1.0}) {
                    LatencySettings implied = to;
                    implied.latencyNotification = notification;
                    EXPECT_EQ(impliedLatency(rate, implied), reportedLatency(harness.engine, notification))
                        << rate << " Hz, Up Sampling " << from.upSampling << " -> " << to.upSampling
                        << ", SRC Phase " << from.srcPhase << " -> " << to.srcPhase << ", Cabinet Sim "
                        << from.cabinetSim << " -> " << to.cabinetSim << ", Latency Notification " << notification;
                }
            }
        }
    }
}

// A fresh engine set up at the rate with the settings already stored (a state loaded
// before set-up) gives the same figure.
TYPED_TEST(ImpliedLatencyTest, EqualsTheEnginesFigureAtSetUp)
{
    using T = TypeParam;
    for (const int32_t rate : SupportedSampleRates) {
        for (const LatencySettings& settings : engineSettings()) {
            EngineHarness<T> harness;
            harness.set(UpSampling, settings.upSampling);
            harness.set(CabinetSim, settings.cabinetSim);
            harness.set(SrcPhase, settings.srcPhase);
            harness.setUp(rate, 64);
            EXPECT_EQ(impliedLatency(rate, settings), reportedLatency(harness.engine, 1.0))
                << rate << " Hz, Up Sampling " << settings.upSampling << ", SRC Phase " << settings.srcPhase
                << ", Cabinet Sim " << settings.cabinetSim;
        }
    }
}

// The figures the host reads at 48 kHz with the default Cabinet Sim, worked out by hand:
// "176.4/192kHz" is x4 then /4 at 192 kHz, (5 + 9) or (63 + 63) samples there, 3.5 or
// 31.5 at 48 kHz.
TEST(ImpliedLatency, WorkedExamplesAt48kHz)
{
    EXPECT_EQ(impliedLatency(48000, {2.0, 1.0, 0.0, 1.0}), 3u);
    EXPECT_EQ(impliedLatency(48000, {2.0, 1.0, 1.0, 1.0}), 32u);
    EXPECT_EQ(impliedLatency(48000, {0.0, 1.0, 1.0, 1.0}), 0u);
    EXPECT_EQ(impliedLatency(48000, {2.0, 1.0, 1.0, 0.0}), 0u);
    EXPECT_EQ(impliedLatency(-1, {2.0, 1.0, 1.0, 1.0}), 0u);
}

} // namespace
} // namespace keltor::test
