// A whole take through the built bundle as a DAW plays it: a state loaded before
// activation, a stereo input (both channels the same signal), blocks cut by a repeating
// pattern of sizes, parameter changes riding in the block that holds their sample,
// state loads while active between blocks, and the reported latency after every block.
#pragma once

#include "BundleProcessor.h"

#include "host/BundleModule.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace keltor::test {

struct TimedChange {
    int64_t sample = 0; // sent with the block that holds this sample, at its offset
    int32_t id = 0;
    double plain = 0.0;
};

// A setState on the main thread between blocks, before the block that starts at `sample`.
struct TimedLoad {
    int64_t sample = 0;
    StateItems items {};
};

struct Take {
    double rate = 48000.0;
    std::vector<int32_t> blocks {512}; // sizes, repeated
    bool doublePrecision = false;
    bool stereoOutput = true;
    // Values set in the state before activation (id, plain); the rest keep their defaults.
    std::vector<std::pair<int32_t, double>> settings;
    std::vector<double> input;
    std::vector<TimedChange> changes;
    std::vector<TimedLoad> loads;
};

struct TakeOutput {
    std::vector<double> left;
    std::vector<double> right; // a copy of left for mono output
    std::vector<uint32_t> latency; // reported after each block
};

// The items of the state a take starts from (defaults plus its settings).
StateItems takeState(const Take& take);

// Empty outputs (and a test failure) when a step of the set-up or a block fails.
TakeOutput playTake(host::BundleModule& module, const Take& take);

// The largest difference between neighbouring samples in [begin, end).
double largestStep(const std::vector<double>& x, std::size_t begin, std::size_t end);
// The RMS of x over [begin, end).
double rms(const std::vector<double>& x, std::size_t begin, std::size_t end);
// The largest difference between two takes, both channels, from `from` on.
double largestDifference(const TakeOutput& a, const TakeOutput& b, std::size_t from);
// 20·log10 of a positive level; −400 for 0.
double decibels(double level);

// A guitar-like steady tone: a decaying-free 220 Hz note with a few harmonics at `peak`.
std::vector<double> steadyNote(std::size_t count, double rate, double frequency, double peak);

} // namespace keltor::test
