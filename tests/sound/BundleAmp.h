// The amplifier as a DAW's track meets it: the built bundle loaded through the
// test host, one plug-in instance set up for a mono input and output of 32-bit
// samples at one host rate, and blocks of audio with parameter changes sent as
// points of the blocks' parameter queues.
#pragma once

#include "BundleProcessor.h"

#include "host/BundleModule.h"
#include "host/ProcessBlock.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace keltor::test {

// A parameter value in the units the parameter table gives (plain value).
struct Setting {
    int32_t id = 0;
    double plain = 0.0;
};

// A parameter change at a sample offset of a block.
struct Change {
    int32_t id = 0;
    int32_t offset = 0;
    double plain = 0.0;
};

class BundleAmp {
public:
    // Loads nothing: the module must outlive the amplifier. `settings` reach the
    // plug-in in a block of silent input before the first sample of signal, so
    // that structural ones are applied at once, without a change fade.
    BundleAmp(host::BundleModule& module, double sampleRate, int32_t maxBlock, const std::vector<Setting>& settings);

    // Empty when every step of the set-up succeeded, else the failed step.
    const std::string& error() const { return failure; }
    double sampleRate() const { return rate; }
    int32_t maxBlock() const { return block.maxBlockSize(); }

    // One block of at most maxBlock() samples; the changes become points of the
    // block's queues. False when the plug-in refuses the block.
    bool process(const double* input, double* output, int32_t count, std::span<const Change> changes = {});
    // The whole input in blocks of maxBlock() samples, no changes.
    std::vector<double> play(const std::vector<double>& input);

private:
    bool prepare(const std::vector<Setting>& settings);

    double rate;
    BundleProcessor plugin;
    host::ProcessBlock<float> block;
    std::string failure;
};

// A fresh amplifier set up with `settings` plays `input` in blocks of 512 samples;
// empty, with the reason in `error`, when a step fails.
std::vector<double> renderThroughBundle(host::BundleModule& module, double sampleRate,
                                        const std::vector<Setting>& settings, const std::vector<double>& input,
                                        std::string& error);

} // namespace keltor::test
