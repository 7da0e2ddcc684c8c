// The output does not depend on how the host cuts blocks, through silent stretches and the
// tails that ring out into them: the real processor in the built bundle, blocks of every
// shape against blocks of 1024. A short pause keeps the tails ringing into the next note; a
// long one lets the whole chain fall idle, so that silent blocks are skipped.
#include "BundleRender.h"
#include "SoundTest.h"

#include "params/FactoryPresets.h"
#include "params/ParameterIds.h"
#include "params/ParameterTable.h"

#include <cmath>

namespace keltor::test {
namespace {

constexpr double kRate = 48000.0;

// Notes at 0 s, 2.3 s and 11 s, each 0.7 s long, silence between and after them.
std::vector<double> notesWithPauses()
{
    const auto n = static_cast<std::size_t>(12.5 * kRate);
    std::vector<double> x = steadyNote(n, kRate, 220.0, 0.3);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const bool sounding = t < 0.7 || (t >= 2.3 && t < 3.0) || (t >= 11.0 && t < 11.7);
        x[i] = sounding ? x[i] : 0.0;
    }
    return x;
}

struct StretchCase {
    const char* name;
    int preset; // 0: the defaults
    bool doublePrecision;
    double bound; // dBFS, the largest difference from blocks of 1024 anywhere in the take
};

class SilentStretchTest : public SoundTestWithParam<StretchCase> {};

TEST_P(SilentStretchTest, BlocksOfEveryShapeGiveTheSameTails)
{
    const StretchCase& c = GetParam();
    Take take;
    take.rate = kRate;
    take.doublePrecision = c.doublePrecision;
    if (c.preset > 0) {
        for (int32_t id = Bypass; id < kAudioParameterCount; ++id) {
            if (id != Input && isAvailable(id)) {
                take.settings.emplace_back(
                    id, FactoryPresetTable[static_cast<std::size_t>(c.preset)][static_cast<std::size_t>(id)]);
            }
        }
    }
    take.input = notesWithPauses();
    take.blocks = {1024};
    const TakeOutput reference = playTake(*module, take);
    ASSERT_FALSE(reference.left.empty());
    // The tails ring into the pauses and the chain falls idle in the long one.
    const auto at = [](double seconds) { return static_cast<std::size_t>(seconds * kRate); };
    EXPECT_GT(largestStep(reference.left, at(0.75), at(0.8)), 1e-5);
    EXPECT_EQ(largestStep(reference.left, at(10.0), at(11.0)), 0.0);
    for (const std::vector<int32_t>& blocks : std::vector<std::vector<int32_t>> {{1000}, {1}, {333, 7, 1024, 64}}) {
        take.blocks = blocks;
        const TakeOutput out = playTake(*module, take);
        ASSERT_EQ(out.left.size(), reference.left.size());
        double worst = 0.0;
        std::size_t where = 0;
        for (std::size_t i = 0; i < out.left.size(); ++i) {
            const double d = std::max(std::abs(out.left[i] - reference.left[i]), std::abs(out.right[i] - reference.right[i]));
            if (d > worst) {
                worst = d;
                where = i;
            }
        }
        // A float amplifier keeps a residue that does not decay; its hold cuts it where the
        // blocks put the end of the hold. A cabinet grid that stood still while the chain was
        // idle would wake shifted by where the hold ran out: near -96 dBFS after the long pause.
        EXPECT_LT(decibels(worst), c.bound)
            << "blocks of " << blocks.front() << ", at " << static_cast<double>(where) / kRate << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, SilentStretchTest,
                         ::testing::Values(StretchCase {"Defaults32", 0, false, -104.0},
                                           StretchCase {"Defaults64", 0, true, -150.0},
                                           StretchCase {"Program6Float", 6, false, -70.0},
                                           StretchCase {"Program6Double", 6, true, -100.0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace keltor::test
