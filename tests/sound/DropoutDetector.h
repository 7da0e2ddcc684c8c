// Finds dropouts in rendered audio: the output of a signal that was playing at a
// steady level falls deep within a few milliseconds. This is what the engine's
// runaway reaction sounds like (a 10 ms fade to silence, a rebuild of the circuit,
// a fade back in, at once or with the rebuilt circuit slowly coming back). A knob
// turned towards a quiet setting lowers the level gradually and is let through;
// the few tapers that plunge at the end of their travel can make a fall just as
// fast, and only the caller, who knows the settings, can tell those apart (the knob
// sweep compares the fall with the steady level of the settings it passed).
#pragma once

#include "Envelope.h"

#include <cstddef>
#include <vector>

namespace keltor::test {

struct DropoutSettings {
    double windowSeconds = 1.0 / 110.0; // one period of the test chord: a steady chord gives a flat envelope
    double fallSeconds = 0.015;         // the 10 ms fade, widened by half the window
    double steadySeconds = 0.02;        // how long the level must have held before the fall
    double steadyToleranceDb = 3.0;     // how much it may have moved meanwhile
    // How deep the fall must go: a fade out and straight back in reads 11.7 dB deep
    // through a window of one period (9.1 ms), a fade with a slow return far deeper.
    double depthDb = 9.0;
};

struct Dropout {
    std::size_t fallStart = 0; // sample where the level was last steady
    std::size_t bottom = 0;    // sample of the lowest reading within the fall and the recovery window
    double steadyLevel = 0.0;  // RMS before the fall
    double bottomLevel = 0.0;  // RMS at the bottom

    double depthDb() const;
};

class DropoutDetector {
public:
    DropoutDetector(double sampleRate, const DropoutSettings& settings = {});

    // Every dropout of `audio`, in order; one per fall.
    std::vector<Dropout> find(const std::vector<double>& audio) const;
    // The envelope the detector reads (1 ms hop).
    Envelope envelope(const std::vector<double>& audio) const;

private:
    double rate;
    DropoutSettings settings;
};

// True when the output passes through exactly zero between `from` and `to`: one
// sample of 0.0 between two that are not. The engine's change fade multiplies the
// output by a gain that lands exactly on 0 at the bottom of the fade, so this marks
// where a fade (of a structural change or of the runaway reaction) happened; a
// playing amplifier's own output practically never lands exactly on zero.
bool hasFadeBottom(const std::vector<double>& audio, std::size_t from, std::size_t to);

} // namespace keltor::test
