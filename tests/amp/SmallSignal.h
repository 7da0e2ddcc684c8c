// Small-signal response of the whole amplifier model: a multitone far below the level
// where any valve stage bends, run through the main stage after a warm-up, and the
// complex gain read at each tone's exact DFT bin.
#pragma once

#include "AmpRig.h"

#include <complex>
#include <numbers>
#include <vector>

namespace keltor {

// Tones on exact bins of a 100 ms window at rates that are multiples of 10 Hz.
inline const std::vector<double>& responseFrequencies()
{
    static const std::vector<double> frequencies = {60, 120, 250, 500, 1000, 2000, 4000, 8000};
    return frequencies;
}

// Complex gain from the main stage's input to its output at each frequency (double model).
inline std::vector<std::complex<double>> smallSignalResponse(AmpRig<double>& rig,
                                                             const std::vector<double>& frequencies)
{
    constexpr double amplitude = 1e-7; // some 120 dB below the first stage's knee
    const int32_t rate = rig.rates[MainDomain];
    const std::size_t window = static_cast<std::size_t>(rate / 10);
    std::vector<double> x(2 * window);
    for (std::size_t i = 0; i < x.size(); ++i) {
        double v = 0.0;
        for (const double f : frequencies) {
            v += std::sin(2.0 * std::numbers::pi * f * static_cast<double>(i) / rate);
        }
        x[i] = amplitude * v;
    }
    const std::vector<double> y = rig.runMain(x);
    std::vector<std::complex<double>> gains;
    for (const double f : frequencies) {
        std::complex<double> sum = 0.0;
        for (std::size_t i = window; i < 2 * window; ++i) {
            sum += y[i] * std::polar(1.0, -2.0 * std::numbers::pi * f * static_cast<double>(i) / rate);
        }
        // A sine of amplitude a shows as a/2 in its bin, with phase -pi/2.
        gains.push_back(sum * std::complex<double>(0.0, 2.0) / (static_cast<double>(window) * amplitude));
    }
    return gains;
}

inline std::vector<double> responseDb(AmpRig<double>& rig, const std::vector<double>& frequencies)
{
    std::vector<double> db;
    for (const std::complex<double>& g : smallSignalResponse(rig, frequencies)) {
        db.push_back(20.0 * std::log10(std::abs(g)));
    }
    return db;
}

} // namespace keltor
