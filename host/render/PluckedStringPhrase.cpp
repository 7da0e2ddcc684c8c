#include "host/render/PluckedStringPhrase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace keltor::host {

namespace {

struct Pluck {
    double start;     // seconds
    double frequency; // Hz
    double level;     // peak of the pluck's noise burst
};

// An E minor figure on the low strings, then a ringing power chord.
constexpr Pluck kPhrase[] = {
    {0.00, 82.41, 0.30},  {0.30, 123.47, 0.22}, {0.60, 164.81, 0.22}, {0.90, 196.00, 0.20},
    {1.20, 164.81, 0.20}, {1.50, 123.47, 0.22}, {1.80, 110.00, 0.26}, {2.10, 146.83, 0.22},
    {2.40, 82.41, 0.32},  {2.41, 123.47, 0.28}, {2.42, 164.81, 0.26},
};
constexpr double kLength = 4.5;   // seconds
constexpr double kDecay = 0.996;  // loop gain per period, besides the averaging low-pass

void addPluck(std::vector<double>& out, int sampleRate, const Pluck& pluck, std::mt19937& noise)
{
    const auto period = std::max<size_t>(2, static_cast<size_t>(std::lround(sampleRate / pluck.frequency)));
    std::vector<double> line(period);
    std::uniform_real_distribution<double> burst(-pluck.level, pluck.level);
    for (double& sample : line) {
        sample = burst(noise);
    }
    // Softer attack: the burst itself is smoothed once.
    for (size_t i = 1; i < period; ++i) {
        line[i] = 0.5 * (line[i] + line[i - 1]);
    }
    size_t position = 0;
    double previous = 0.0;
    for (auto i = static_cast<size_t>(pluck.start * sampleRate); i < out.size(); ++i) {
        const double current = line[position];
        out[i] += current;
        line[position] = kDecay * 0.5 * (current + previous);
        previous = current;
        position = (position + 1) % period;
    }
}

} // namespace

AudioBuffer pluckedStringPhrase(int sampleRate)
{
    AudioBuffer audio;
    audio.sampleRate = sampleRate;
    audio.channels.assign(1, std::vector<double>(static_cast<size_t>(kLength * sampleRate), 0.0));
    std::mt19937 noise(1987);
    for (const Pluck& pluck : kPhrase) {
        addPluck(audio.channels[0], sampleRate, pluck, noise);
    }
    // The last half second fades out.
    std::vector<double>& out = audio.channels[0];
    const auto fade = static_cast<size_t>(0.5 * sampleRate);
    for (size_t i = 0; i < fade && i < out.size(); ++i) {
        out[out.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    }
    return audio;
}

} // namespace keltor::host
