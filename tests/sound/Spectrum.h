// Band levels of a stretch of audio, from a Hann-windowed power spectrum.
#pragma once

#include <cstddef>
#include <vector>

namespace keltor::test {

class Spectrum {
public:
    // The power spectrum of `size` samples (a power of two) of `x` from `start`.
    Spectrum(const std::vector<double>& x, std::size_t start, std::size_t size, double rate);

    // The energy from `low` up to (not including) `high` Hz, in dB.
    double bandDb(double low, double high) const;

private:
    std::vector<double> power; // bins 0 to size / 2
    double binWidth;
};

} // namespace keltor::test
