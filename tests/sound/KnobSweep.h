// A knob sweep through the plug-in: every available amplifier knob and part, from
// Attenuator to the last audio parameter, turned across its range under host
// automation while a chord plays, the way the model's own sweep turns them.
#pragma once

#include "BundleAmp.h"
#include "KnobPath.h"

#include "params/ParameterSpec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace keltor::test {

// True for the rows whose changes the engine applies under its change fade
// (Structural rows: each new value fades the output out and in by design).
bool changesUnderFade(const ParameterSpec& row);

// One automation point as the output records it.
struct SweepStep {
    int32_t id = 0;
    double value = 0.0;
    std::size_t sample = 0; // the first output sample of the block that carries the point
};

struct SweepRecord {
    std::vector<double> output;
    std::vector<SweepStep> steps;
    bool processed = true; // false when the plug-in refused a block
};

struct SweepTiming {
    double stepSeconds = 0.002; // one point per block of this length, a fiftieth of the range per step
    // Rows that change under the fade take tenths of their range, each held while
    // the fade and the rebuilt circuit's output ramp run their course.
    double fadedStepSeconds = 0.3;
    int fadedDivisions = 10;
    double leadInSeconds = 0.6; // the chord alone until the set-up's output ramp has ended
};

// The steps in force from sample `from` to sample `to`: the one already set at `from`
// and every one that came after it up to `to`.
std::vector<SweepStep> stepsBetween(const SweepRecord& record, std::size_t from, std::size_t to);

// Turns every available knob of ids Attenuator .. kAudioParameterCount - 1 through its path,
// starting from `start` (the plain values the amplifier was set up with, by id).
SweepRecord sweepEveryKnob(BundleAmp& amp, const std::vector<double>& start, const SweepTiming& timing = {});

} // namespace keltor::test
