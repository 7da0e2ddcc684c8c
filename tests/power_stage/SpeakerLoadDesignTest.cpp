/*
 * Checks designSpeakerLoad against a table of reference lanes, and against properties that follow
 * from the load's level and source resistance. Each test designs a load from an attenuator step, a
 * damping value and a sample rate, then reads its lanes and envelopeScale. The lanes go through
 * the shared network-response helpers, either evaluated at z = 1 for the DC gain or mapped back to
 * an analogue response to check flatness. The typed suite runs the table once per type in
 * test::SampleTypes, while each edge test fixes its own sample type.
 */
#include "LaneExpectations.h"
#include "NetworkResponse.h"

#include "dsp/amp/SpeakerLoadDesign.h"
#include "dsp/amp/SpeakerLoadImpedance.h"

#include <gtest/gtest.h>

namespace keltor {
namespace {

// A typed fixture with no state, used only to run the reference-table test once per sample type.
template <typename T>
class SpeakerLoadDesignTest : public ::testing::Test {};
TYPED_TEST_SUITE(SpeakerLoadDesignTest, test::SampleTypes);

// One table row: the step and damping given to the design, and the lanes and envelopeScale
// expected back.
struct LoadReference {
    int32_t step;
    double damping;
    std::vector<double> lanes;
    double envelopeScale;
};

TYPED_TEST(SpeakerLoadDesignTest, LanesMatchTheReferenceTable)
{
    // Row one is a damped load (step 7, damping 1). Row two is undamped (step 8, damping 0), so
    // lanes 5 to 8 all read -1.625 and the envelope scale is 0.
    const std::vector<LoadReference> table = {
        {7,
         1.0,
         {-1.6215682, 0.031722026, 0.00080073143, 0.0056519878, -1.0111489, -1.5843737, -1.4453538, -1.6167031,
          -1.4444444},
         1.26},
        {8, 0.0, {-1.6489956, 0.028938597, 0.00089565958, 0.0050497721, -1.0546179, -1.625, -1.625, -1.625, -1.625}, 0.0},
    };
    for (const LoadReference& ref : table) {
        // Every row uses the 352800 Hz rate, so the table's lanes are compared only at that rate.
        const auto design = designSpeakerLoad<TypeParam>(ref.step, ref.damping, 352800.0);
        // ASSERT ends the test before any lane is read if the design flags its lanes invalid.
        ASSERT_TRUE(design.lanesValid);
        // Reference lanes, given to eight digits.
        for (std::size_t k = 0; k < ref.lanes.size(); ++k) {
            // The tolerance is relative to each lane. For lane 0 (-1.6215682) the allowed error is
            // about 1.3e-7, but for 0.00080073143 it is only about 6.4e-11.
            EXPECT_NEAR(static_cast<double>(design.lanes[k]), ref.lanes[k], 8e-8 * std::fabs(ref.lanes[k]))
                << "step " << ref.step << " lane " << k;
        }
        EXPECT_NEAR(static_cast<double>(design.envelopeScale), ref.envelopeScale, 1e-6);
    }
}

// The network's value at z = 1 is the load's DC gain La*16/(16 + Rs).
double dcGain(const std::array<double, kSpeakerLoadLanes>& lanes)
{
    // Only the real part is taken as the DC value.
    return test::integratorNetworkResponse(test::asDoubles(lanes), 4, 4, 5, test::Complex(1.0)).real();
}

TEST(SpeakerLoadDesignEdgeTest, DcGainFollowsSourceResistance)
{
    // Rs is sourceFactor times damping. For step 3 (damping 1, factor 92), Rs = 92, so the
    // expected DC gain is 10.92*16/108 ≈ 1.6178 and envelopeScale is 0.63*92 = 57.96.
    struct Case {
        int32_t step;
        double damping;
        double level;
        double sourceFactor;
    };
    for (const Case c : {Case{0, 4.0, 8.06, 92.0}, Case{3, 1.0, 10.92, 92.0}, Case{4, 0.6, 1.495, 8.0},
                         Case{5, 1.0, 1.625, 8.0}, Case{6, 1.0, 1.625, 4.0}, Case{7, 1.0, 1.625, 2.0},
                         Case{8, 1.0, 1.625, 1.0}}) {
        const auto design = designSpeakerLoad<double>(c.step, c.damping, 192000.0);
        const double rs = c.sourceFactor * c.damping;
        EXPECT_NEAR(dcGain(design.lanes), c.level * 16.0 / (16.0 + rs), 1e-9) << c.step;
        // DOUBLE_EQ allows only a few ulps, so envelopeScale must be computed as exactly 0.63
        // times Rs.
        EXPECT_DOUBLE_EQ(design.envelopeScale, 0.63 * rs);
    }
    // "Bypass" at knob 0: the deepest colouring.
    const auto deepest = designSpeakerLoad<double>(0, 4.0, 352800.0);
    // Rs = 92*4 = 368, so the DC gain is 8.06*16/384 ≈ 0.3358333 and envelopeScale is 0.63*368 =
    // 231.84. This is the step-0 case above, now at 352800 Hz instead of 192000 Hz.
    EXPECT_NEAR(dcGain(deepest.lanes), 0.33583333, 5e-9);
    EXPECT_NEAR(deepest.envelopeScale, 231.84, 1e-9);
}

TEST(SpeakerLoadDesignEdgeTest, NoDampingIsAFlatLevel)
{
    // Rs = 0: the load is the level La at every frequency; the network's state taps then
    // all read -La (as in the second reference row).
    for (const int32_t step : {0, 4, 8}) {
        const auto design = designSpeakerLoad<float>(step, 0.0, 96000.0);
        const double level = attenuatorLoad(step).level;
        for (std::size_t k = 5; k < kSpeakerLoadLanes; ++k) {
            EXPECT_NEAR(design.lanes[k], -level, 2e-6 * level) << step;
        }
        // The response is sampled from 10 Hz to 30 kHz. It must be real and equal to the level
        // within 1e-4 of the level at each frequency.
        for (const double f : {10.0, 120.0, 3000.0, 30000.0}) {
            const test::Complex h =
                test::impliedAnalogueResponse(test::asDoubles(design.lanes), 4, 4, 5, 1000.0, 96000.0, 0.001, f);
            EXPECT_NEAR(h.real(), level, 1e-4 * level) << step << ' ' << f;
            EXPECT_NEAR(h.imag(), 0.0, 1e-4 * level) << step << ' ' << f;
        }
        // With Rs = 0, the scale 0.63*Rs is exactly zero.
        EXPECT_EQ(design.envelopeScale, 0.0f);
    }
}

TEST(SpeakerLoadDesignEdgeTest, NoStepYetIsSilentAndNoRateKeepsTheBank)
{
    // Step 9 still gives valid lanes, but every lane from index 4 up is zero, and so is the
    // envelope scale.
    const auto silent = designSpeakerLoad<double>(9, 1.0, 352800.0);
    ASSERT_TRUE(silent.lanesValid);
    for (std::size_t k = 4; k < kSpeakerLoadLanes; ++k) {
        EXPECT_EQ(silent.lanes[k], 0.0);
    }
    EXPECT_EQ(silent.envelopeScale, 0.0);
    // A zero rate makes the lanes invalid, yet envelopeScale is still 0.63*Rs for step 3, damping
    // 1.
    const auto noRate = designSpeakerLoad<float>(3, 1.0, 0.0);
    EXPECT_FALSE(noRate.lanesValid);
    EXPECT_FLOAT_EQ(noRate.envelopeScale, 0.63f * 92.0f);
}

} // namespace
} // namespace keltor
