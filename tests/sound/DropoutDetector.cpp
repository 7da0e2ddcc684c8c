/*
 * Finds fast, deep falls in an RMS envelope taken with a 1 ms hop. find compares each reading with
 * the one a fall length earlier, which must sit in a stretch that held within the tolerance for
 * the steady length. It then records the lowest reading of the recovery and skips ahead past it.
 * hasFadeBottom looks for an isolated exact zero.
 */
#include "DropoutDetector.h"

#include <algorithm>
#include <cmath>

namespace keltor::test {

namespace {

double decibels(double ratio)
{
    // The floor keeps the logarithm finite for zero or negative ratios.
    return 20.0 * std::log10(std::max(ratio, 1e-30));
}

} // namespace

double Dropout::depthDb() const
{
    // A bottom of 0 is floored too, so steady 0.1 over bottom 0 reads 20·log10(0.1/1e-30), or 580
    // dB.
    return decibels(steadyLevel / std::max(bottomLevel, 1e-30));
}

DropoutDetector::DropoutDetector(double sampleRate, const DropoutSettings& settings)
    : rate(sampleRate), settings(settings)
{
}

Envelope DropoutDetector::envelope(const std::vector<double>& audio) const
{
    // At 48 kHz the default window is 48000/110 ≈ 436 samples, and the hop is 48 samples.
    const auto window = static_cast<std::size_t>(std::lround(settings.windowSeconds * rate));
    const auto hop = static_cast<std::size_t>(std::lround(0.001 * rate));
    return Envelope::of(audio, window, hop);
}

std::vector<Dropout> DropoutDetector::find(const std::vector<double>& audio) const
{
    const Envelope e = envelope(audio);
    const std::vector<double>& level = e.level;
    // One reading per millisecond, so the default fall is 15 readings and the default steady span
    // is 20.
    const auto readings = [](double seconds) { return static_cast<std::size_t>(std::lround(seconds * 1000.0)); };
    const std::size_t fall = readings(settings.fallSeconds);
    const std::size_t steady = readings(settings.steadySeconds);
    // A depth of 9 dB gives a factor of about 0.355, and a tolerance of 3 dB gives about 1.41.
    const double depth = std::pow(10.0, -settings.depthDb / 20.0);
    const double tolerance = std::pow(10.0, settings.steadyToleranceDb / 20.0);

    std::vector<Dropout> dropouts;
    // Starting at fall + steady (35 by default) keeps the steady span before `before` inside the
    // envelope.
    for (std::size_t k = fall + steady; k < level.size(); ++k) {
        const std::size_t before = k - fall;
        const auto [low, high] = std::minmax_element(level.begin() + static_cast<std::ptrdiff_t>(before - steady),
                                                     level.begin() + static_cast<std::ptrdiff_t>(before + 1));
        const double held = level[before];
        // A silent held level is skipped, as is a span whose highest reading exceeds its lowest by
        // more than the tolerance, or a reading still above held × depth.
        if (!(held > 0.0) || *high > *low * tolerance || level[k] > held * depth) {
            continue;
        }
        // The bottom: the lowest reading until the end of a fade back in.
        const std::size_t last = std::min(level.size(), k + fall + 1);
        const auto bottom = std::min_element(level.begin() + static_cast<std::ptrdiff_t>(k),
                                             level.begin() + static_cast<std::ptrdiff_t>(last));
        const auto bottomIndex = static_cast<std::size_t>(bottom - level.begin());
        // Reading indices become sample positions when multiplied by the hop.
        dropouts.push_back({before * e.hop, bottomIndex * e.hop, held, *bottom});
        // One report per fall: the level must first have held steady again.
        k = bottomIndex + fall + steady;
    }
    return dropouts;
}

bool hasFadeBottom(const std::vector<double>& audio, std::size_t from, std::size_t to)
{
    // Starting at 1 and stopping before the last sample keeps both neighbours in range.
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i + 1 < audio.size(); ++i) {
        if (audio[i] == 0.0 && audio[i - 1] != 0.0 && audio[i + 1] != 0.0) {
            return true;
        }
    }
    return false;
}

} // namespace keltor::test
