/*
 * Plays the plug-in through a knob sweep and records the output. A Player feeds one continuous
 * chord through the amplifier in fixed blocks, appending to a shared SweepRecord whose processed
 * flag stops all further playing once a block is refused. sweepEveryKnob plays a lead-in, then
 * logs each value of every available row's path as a SweepStep before playing it. stepsBetween
 * later maps output samples back to those steps.
 */
#include "KnobSweep.h"

#include "TestSignals.h"

#include "params/ParameterIds.h"
#include "params/ParameterTable.h"

#include <algorithm>
#include <cmath>

namespace keltor::test {

bool changesUnderFade(const ParameterSpec& row)
{
    return row.updateClass == UpdateClass::Structural;
}

namespace {

class Player {
public:
    Player(BundleAmp& amp, SweepRecord& record) : amp(amp), record(record) {}

    // `count` samples of the chord in blocks of `block`; the first block carries `changes`.
    void play(std::size_t count, int32_t block, const std::vector<Change>& changes = {})
    {
        bool first = true;
        while (count > 0 && record.processed) {
            const auto n = static_cast<int32_t>(std::min<std::size_t>(count, static_cast<std::size_t>(block)));
            const std::size_t at = record.output.size();
            // Starting the chord at the output's length keeps its phase continuous across blocks.
            const std::vector<double> x = chord(static_cast<std::size_t>(n), at, amp.sampleRate());
            record.output.resize(at + static_cast<std::size_t>(n));
            // Only the first block carries the points, so each point is sent once.
            const std::span<const Change> points = first ? std::span<const Change>(changes) : std::span<const Change>();
            record.processed = amp.process(x.data(), record.output.data() + at, n, points);
            first = false;
            count -= static_cast<std::size_t>(n);
        }
    }

private:
    BundleAmp& amp;
    SweepRecord& record;
};

std::size_t samples(double seconds, double rate)
{
    // Rounds rather than truncates: 0.002 s at 44100 Hz gives 88 samples, not 88.2 truncated by
    // accident.
    return static_cast<std::size_t>(std::lround(seconds * rate));
}

} // namespace

std::vector<SweepStep> stepsBetween(const SweepRecord& record, std::size_t from, std::size_t to)
{
    std::vector<SweepStep> steps;
    for (const SweepStep& step : record.steps) {
        // A step at or before `from` replaces the list, so the list opens with the last value
        // already in force.
        if (step.sample <= from) {
            steps.assign(1, step);
        } else if (step.sample <= to) {
            steps.push_back(step);
        }
    }
    return steps;
}

SweepRecord sweepEveryKnob(BundleAmp& amp, const std::vector<double>& start, const SweepTiming& timing)
{
    SweepRecord record;
    Player player(amp, record);
    const double rate = amp.sampleRate();
    // Points and blocks share one length: 0.002 s at 48 kHz is 96 samples.
    const auto block = static_cast<int32_t>(samples(timing.stepSeconds, rate));
    player.play(samples(timing.leadInSeconds, rate), block);
    for (int32_t id = Attenuator; id < kAudioParameterCount && record.processed; ++id) {
        const ParameterSpec& row = ParameterTable[static_cast<std::size_t>(id)];
        if (row.notAvailable != 0) {
            continue;
        }
        const bool faded = changesUnderFade(row);
        const std::size_t length = samples(faded ? timing.fadedStepSeconds : timing.stepSeconds, rate);
        const int divisions = faded ? timing.fadedDivisions : 50;
        for (const double value : knobPath(row, start[static_cast<std::size_t>(id)], divisions)) {
            // Taken before playing, the output's length is the first sample of the block carrying
            // this point.
            record.steps.push_back({id, value, record.output.size()});
            // The point sits inside the block; the processor applies a queue's last point
            // from the start of its block.
            player.play(length, block, {{id, block / 2, value}});
        }
    }
    return record;
}

} // namespace keltor::test
