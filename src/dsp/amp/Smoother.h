// A one-pole smoother of a control signal: the bias envelope and the supply-sag
// gain of the amplifier. processMain moves value toward its target by
// coefficient per sample; a clear puts value back to rest.
#pragma once

namespace keltor {

template <typename T>
struct Smoother {
    T value = T(0);
    T rest = T(0);
    T coefficient = T(0);

    void reset() noexcept { value = rest; }
};

// The one-pole coefficient whose -3 dB point lies at frequency f for rate fs,
// computed in double: w = min(2*pi*f/fs, pi), b = 2 - cos w, c = 1 + sqrt(b*b - 1) - b.
// A rate of 0 or below is treated like a corner at half the rate (w = pi).
double onePoleCoefficient(double frequency, double rate) noexcept;

} // namespace keltor
