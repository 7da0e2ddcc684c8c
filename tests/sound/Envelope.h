// The level of audio over time: the RMS over a sliding window, read at a fixed hop.
#pragma once

#include <cstddef>
#include <vector>

namespace keltor::test {

struct Envelope {
    std::vector<double> level; // RMS of the window centred on sample k * hop
    std::size_t hop = 1;       // samples between readings

    // `window` samples per reading (a whole period of a periodic signal makes the
    // envelope of a steady tone flat); windows that reach past either end are
    // cut short there.
    static Envelope of(const std::vector<double>& x, std::size_t window, std::size_t hop);
};

} // namespace keltor::test
