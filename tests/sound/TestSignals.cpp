/*
 * Generates steady test signals: a three-tone chord computed from an absolute sample index, so
 * consecutive calls continue one waveform, and a sum of third-octave partials scaled to a chosen
 * peak.
 */
#include "TestSignals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace keltor::test {

std::vector<double> chord(std::size_t count, std::size_t start, double rate)
{
    std::vector<double> x(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Time counts from start + i, so a chunk from start = 1000 joins the one ending at sample
        // 999 without a break.
        const double t = static_cast<double>(start + i) / rate;
        x[i] = 0.2 * (std::sin(2.0 * std::numbers::pi * 110.0 * t) + std::sin(2.0 * std::numbers::pi * 440.0 * t)
                      + std::sin(2.0 * std::numbers::pi * 1760.0 * t));
    }
    return x;
}

std::vector<double> partials(std::size_t count, double rate, double peak)
{
    std::vector<double> frequencies;
    // Each step multiplies by 2^(1/3); from 50 Hz this yields 23 partials, the last near 8.06 kHz,
    // since the next would be about 10.16 kHz.
    for (double f = 50.0; f <= 10000.0; f *= std::cbrt(2.0)) {
        frequencies.push_back(f);
    }
    const auto n = static_cast<double>(frequencies.size());
    std::vector<double> x(count, 0.0);
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
        // Phases grow quadratically with k, so the partials' peaks do not line up at one instant.
        const double phase = std::numbers::pi * static_cast<double>(k * (k + 1)) / n;
        const double step = 2.0 * std::numbers::pi * frequencies[k] / rate;
        for (std::size_t i = 0; i < count; ++i) {
            x[i] += std::sin(step * static_cast<double>(i) + phase);
        }
    }
    double largest = 0.0;
    for (const double v : x) {
        largest = std::max(largest, std::abs(v));
    }
    for (double& v : x) {
        // Dividing by the largest absolute sample makes that sample's magnitude exactly peak.
        v *= peak / largest;
    }
    return x;
}

} // namespace keltor::test
