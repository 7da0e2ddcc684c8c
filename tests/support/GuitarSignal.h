// A deterministic guitar-like signal: plucked notes of a few decaying partials,
// a new one every quarter second, each ringing on under the next, over a low
// noise floor from a fixed-seed generator. It is never silent: the noise floor
// and the ringing notes keep every sample away from zero. Samples come one at a
// time, so any division of a render into blocks gets the same signal. The second
// channel plays the same notes a little softer, with its own noise.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace keltor::test {

class GuitarSignal {
public:
    explicit GuitarSignal(double sampleRate, double level = 0.3) : rate(sampleRate), peak(level) {}

    // The next sample of channel 0 and channel 1.
    std::array<double, 2> next() noexcept
    {
        const double t = static_cast<double>(position) / rate;
        double notes = 0.0;
        // Notes start every kNoteSpacing seconds; those of the last kRingingNotes spacings still sound.
        const auto newest = static_cast<int64_t>(std::floor(t / kNoteSpacing));
        for (int64_t note = std::max<int64_t>(newest - kRingingNotes + 1, 0); note <= newest; ++note) {
            notes += pluck(note, t - static_cast<double>(note) * kNoteSpacing);
        }
        ++position;
        const double left = peak * notes + kNoiseLevel * noise();
        const double right = 0.8 * peak * notes + kNoiseLevel * noise();
        return {left, right};
    }

private:
    static constexpr double kNoteSpacing = 0.25;
    static constexpr int64_t kRingingNotes = 6;
    static constexpr double kNoiseLevel = 0.002;
    // Open strings and a few fretted notes, in Hz.
    static constexpr std::array<double, 8> kNotes = {82.41, 110.0, 146.83, 196.0, 246.94, 329.63, 164.81, 123.47};

    static double pluck(int64_t note, double age) noexcept
    {
        const double f0 = kNotes[static_cast<std::size_t>(note) % kNotes.size()];
        const double attack = std::min(age / 0.002, 1.0);
        double sum = 0.0;
        for (int k = 1; k <= 6; ++k) {
            const double decay = std::exp(-age * (1.5 + 0.8 * k));
            sum += decay / k * std::sin(2.0 * std::numbers::pi * f0 * k * age + 0.3 * k);
        }
        return 0.5 * attack * sum;
    }

    // Uniform in [-1, 1), xorshift64* from a fixed seed.
    double noise() noexcept
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        const uint64_t bits = state * 0x2545F4914F6CDD1DULL;
        return static_cast<double>(bits >> 11) * 0x1.0p-52 - 1.0;
    }

    double rate;
    double peak;
    int64_t position = 0;
    uint64_t state = 0x9E3779B97F4A7C15ULL;
};

} // namespace keltor::test
