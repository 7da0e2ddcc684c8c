// Steady test signals at the level of a guitar's direct signal.
#pragma once

#include <cstddef>
#include <vector>

namespace keltor::test {

// A chord of three partials, 110, 440 and 1760 Hz, of 0.2 each (peaks near 0.6),
// samples `start` to `start + count` at `rate`: the same chord the model's own
// sweep plays.
std::vector<double> chord(std::size_t count, std::size_t start, double rate);

// Partials at a third of an octave apart from 50 Hz to 10 kHz, of equal amplitude,
// with Schroeder phases (a low crest factor), scaled to peaks of `peak`.
std::vector<double> partials(std::size_t count, double rate, double peak = 0.5);

} // namespace keltor::test
