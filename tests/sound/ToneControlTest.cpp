// The tone controls heard through the plug-in: in every channel mode, turning BASS,
// MIDDLE or TREBLE from 0 to 10 raises its own band of a steady guitar-level signal,
// and raises it more than any other band.
#include "BundleAmp.h"
#include "ModeNames.h"
#include "SoundTest.h"
#include "Spectrum.h"
#include "TestSignals.h"

#include "params/ChannelMode.h"
#include "params/ParameterIds.h"

#include <array>
#include <cstddef>

namespace keltor::test {
namespace {

constexpr double kRate = 48000.0;
// The circuit's output ramp after set-up lasts 0.5 s; the last 8192 samples are analysed.
constexpr double kSeconds = 0.7;
constexpr std::size_t kWindow = 8192;

struct Band {
    double low;
    double high;
};
constexpr std::array<Band, 3> kBands = {{{60.0, 250.0}, {400.0, 1200.0}, {2500.0, 8000.0}}};
constexpr std::array<const char*, 3> kBandNames = {"low", "mid", "high"};

struct ToneCase {
    int32_t id;
    std::size_t band;    // the band the control raises
    double minimumRise;  // dB, of its own band
    double minimumLead;  // dB, of its own band's rise over every other band's rise
};

constexpr std::array<ToneCase, 3> kToneCases = {{
    {Bass, 0, 2.0, 2.0},
    {Middle, 1, 3.0, 1.2},
    {Treble, 2, 3.0, 3.0},
}};

class ToneControlTest : public SoundTestWithParam<int32_t> {
protected:
    // Band levels (dB) of the amplifier in this test's mode with one control set.
    // LOUDNESS2 at 5 opens the Ch.2 paths (at its default of 0 its pot mutes them);
    // Master at 5 keeps the power stage out of heavy saturation, so that the tone
    // stack is heard rather than the power valves' compression; Ambience 0 keeps the
    // room out of the spectrum. The noise gate opens fully once a band exceeds its
    // threshold by 1/3000 (ten times that in the high band): these partials stay far
    // above that.
    std::array<double, 3> bandLevels(int32_t id, double value)
    {
        const std::vector<Setting> settings = {
            {ChMode, static_cast<double>(GetParam())}, {Loudness2, 5.0}, {Master, 5.0}, {Ambience, 0.0}, {id, value}};
        std::string error;
        const std::vector<double> out = renderThroughBundle(
            *module, kRate, settings, partials(static_cast<std::size_t>(kSeconds * kRate), kRate), error);
        EXPECT_EQ(error, "");
        std::array<double, 3> levels {};
        if (out.size() < kWindow) {
            return levels;
        }
        const Spectrum spectrum(out, out.size() - kWindow, kWindow, kRate);
        for (std::size_t b = 0; b < kBands.size(); ++b) {
            levels[b] = spectrum.bandDb(kBands[b].low, kBands[b].high);
        }
        return levels;
    }
};

TEST_P(ToneControlTest, EachToneControlRaisesItsOwnBandMost)
{
    for (const ToneCase& c : kToneCases) {
        const std::array<double, 3> low = bandLevels(c.id, 0.0);
        const std::array<double, 3> high = bandLevels(c.id, 10.0);
        std::array<double, 3> rise {};
        for (std::size_t b = 0; b < rise.size(); ++b) {
            rise[b] = high[b] - low[b];
        }
        SCOPED_TRACE(testing::Message() << "id " << c.id << " from 0 to 10: low band " << rise[0] << " dB, mid band "
                                        << rise[1] << " dB, high band " << rise[2] << " dB");
        EXPECT_GT(rise[c.band], c.minimumRise);
        for (std::size_t b = 0; b < rise.size(); ++b) {
            if (b != c.band) {
                EXPECT_GT(rise[c.band] - rise[b], c.minimumLead) << kBandNames[c.band] << " over " << kBandNames[b];
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ToneControlTest, ::testing::Range<int32_t>(0, kChannelModeCount),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return modeName(info.param); });

} // namespace
} // namespace keltor::test
