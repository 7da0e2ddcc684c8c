/*
 * Builds a Hann-windowed power spectrum of a slice of samples with an in-place radix-2 transform,
 * then sums the bins that fall in a frequency band and reports the sum in decibels. The
 * constructor windows and zero-pads the slice, transforms it and keeps the squared magnitudes of
 * bins 0 to size / 2. bandDb only reads those bins, locating each one at k · binWidth, where
 * binWidth = rate / size.
 */
#include "Spectrum.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <utility>

namespace keltor::test {

namespace {

// In-place radix-2 transform (decimation in time); the size is a power of two.
void transform(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    // Bit-reversal reordering: j is kept as the bit-reversed counterpart of i by adding one from
    // the top bit down, so with n = 8, i = 1 gives j = 4 and i = 3 gives j = 6; swapping only when
    // i < j moves each pair once.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        // turn = e^(−2πj/length) is the twiddle step of this stage; the minus sign makes it the
        // forward transform.
        const std::complex<double> turn = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(length));
        for (std::size_t first = 0; first < n; first += length) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = a[first + k];
                const std::complex<double> odd = a[first + k + length / 2] * w;
                a[first + k] = even + odd;
                a[first + k + length / 2] = even - odd;
                w *= turn;
            }
        }
    }
}

} // namespace

Spectrum::Spectrum(const std::vector<double>& x, std::size_t start, std::size_t size, double rate)
    : binWidth(rate / static_cast<double>(size))
{
    std::vector<std::complex<double>> a(size);
    for (std::size_t i = 0; i < size; ++i) {
        // Periodic Hann window (divided by size, not size − 1), zero at i = 0.
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(size));
        // Samples past the end of x count as zero, so a slice running off the signal is
        // zero-padded.
        a[i] = start + i < x.size() ? window * x[start + i] : 0.0;
    }
    transform(a);
    // A real input's upper bins mirror the lower ones, so only bins 0 to size / 2 are kept; 8192
    // samples at 48000 Hz give 4097 bins about 5.86 Hz wide.
    power.resize(size / 2 + 1);
    for (std::size_t k = 0; k < power.size(); ++k) {
        power[k] = std::norm(a[k]);
    }
}

double Spectrum::bandDb(double low, double high) const
{
    // The tiny floor keeps the logarithm finite when the band holds no bins or only silence,
    // giving about −3000 dB.
    double sum = 1e-300;
    for (std::size_t k = 0; k < power.size(); ++k) {
        const double f = static_cast<double>(k) * binWidth;
        // A bin belongs to the band by its centre frequency, in the half-open range [low, high).
        if (f >= low && f < high) {
            sum += power[k];
        }
    }
    return 10.0 * std::log10(sum);
}

} // namespace keltor::test
