// Shared helpers of the stage tests: both sample types, signal generators and a single-bin
// DFT for measuring responses.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

namespace keltor::test {

using SampleTypes = ::testing::Types<float, double>;

// Relative tolerance for a value computed in T against the same value computed in double.
template <typename T>
constexpr double sampleTolerance() noexcept
{
    return sizeof(T) == sizeof(float) ? 2e-5 : 1e-12;
}

template <typename T>
std::vector<T> sine(std::size_t count, double hz, double rate, double amplitude = 1.0, std::size_t start = 0)
{
    std::vector<T> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = static_cast<T>(amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(start + i) / rate));
    }
    return out;
}

// A deterministic white-ish sequence in [-1, 1).
template <typename T>
std::vector<T> noise(std::size_t count, uint32_t seed = 12345U)
{
    std::vector<T> out(count);
    uint32_t state = seed;
    for (T& value : out) {
        state = state * 1664525U + 1013904223U;
        value = static_cast<T>(static_cast<double>(state >> 8) / 8388608.0 - 1.0);
    }
    return out;
}

// Σ x[n]·e^(−j·2π·f·n/rate) over a range.
template <typename T>
std::complex<double> dftBin(const std::vector<T>& x, double hz, double rate, std::size_t first = 0,
                            std::size_t last = static_cast<std::size_t>(-1))
{
    std::complex<double> sum{};
    const std::size_t end = std::min(last, x.size());
    for (std::size_t n = first; n < end; ++n) {
        sum += static_cast<double>(x[n]) * std::polar(1.0, -2.0 * std::numbers::pi * hz * static_cast<double>(n) / rate);
    }
    return sum;
}

template <typename T>
double rms(const std::vector<T>& x, std::size_t first, std::size_t last)
{
    double sum = 0.0;
    for (std::size_t n = first; n < last; ++n) {
        sum += static_cast<double>(x[n]) * static_cast<double>(x[n]);
    }
    return std::sqrt(sum / static_cast<double>(last - first));
}

inline double decibels(double ratio)
{
    return 20.0 * std::log10(ratio);
}

} // namespace keltor::test
