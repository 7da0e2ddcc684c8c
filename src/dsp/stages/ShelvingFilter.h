// The post stage's Low and High tone controls: second-order shelving sections in
// state-variable form whose four coefficients (g, k, shelfWeight, bandWeight) glide in a
// 4-lane RampBank. Designers run at control rate in double precision and round the lanes
// to T; the sections step per sample, reading the bank after the caller has advanced it.
//
// Low section: gain A at DC, 0 dB at half the rate, half the gain (in dB) at f0.
// High section: 0 dB at DC, A at half the rate, half the gain at f0.
#pragma once

#include "dsp/core/RampBank.h"

#include <array>

namespace keltor {

// Lane targets (g, k, shelfWeight, bandWeight); false for a rate of 0 or below or a
// non-finite argument, which leaves the lanes as they are.
bool designLowShelf(double f0, double q, double gainDb, double fs, std::array<double, 4>& lanes) noexcept;
bool designHighShelf(double f0, double q, double gainDb, double fs, std::array<double, 4>& lanes) noexcept;

// Design and hand the targets, rounded to T, to the bank (changed lanes glide over its
// length; equal values stop their lane).
template <typename T>
void updateLowShelf(RampBank<T, 4>& bank, T f0, T q, T gainDb, T fs) noexcept
{
    std::array<double, 4> lanes{};
    if (designLowShelf(f0, q, gainDb, fs, lanes)) {
        bank.setTargets(std::array<T, 4>{static_cast<T>(lanes[0]), static_cast<T>(lanes[1]), static_cast<T>(lanes[2]),
                                         static_cast<T>(lanes[3])});
    }
}

template <typename T>
void updateHighShelf(RampBank<T, 4>& bank, T f0, T q, T gainDb, T fs) noexcept
{
    std::array<double, 4> lanes{};
    if (designHighShelf(f0, q, gainDb, fs, lanes)) {
        bank.setTargets(std::array<T, 4>{static_cast<T>(lanes[0]), static_cast<T>(lanes[1]), static_cast<T>(lanes[2]),
                                         static_cast<T>(lanes[3])});
    }
}

template <typename T>
struct LowShelfSection {
    RampBank<T, 4> bank;
    T bandState = T(0);
    T lowState = T(0);
    T previousInput = T(0);

    // The sum of the present and the previous input drives the section, so at rest the
    // low-pass state settles at twice the input; the halved shelf weight makes the DC
    // gain exactly A.
    T step(T x) noexcept
    {
        const T g = bank.current[0];
        const T k = bank.current[1];
        lowState += g * bandState;
        const T u = x - (k * bandState + lowState) + previousInput;
        bandState += g * u;
        previousInput = x;
        return x + bank.current[2] * lowState + bank.current[3] * bandState;
    }

    void clearState() noexcept
    {
        bandState = T(0);
        lowState = T(0);
        previousInput = T(0);
    }
};

template <typename T>
struct HighShelfSection {
    RampBank<T, 4> bank;
    T bandState = T(0);
    T lowState = T(0);

    T step(T x) noexcept
    {
        const T g = bank.current[0];
        const T k = bank.current[1];
        lowState += g * bandState;
        const T h = x - (k * bandState + lowState);
        bandState += g * h;
        return x + bank.current[2] * h + bank.current[3] * bandState;
    }

    void clearState() noexcept
    {
        bandState = T(0);
        lowState = T(0);
    }
};

} // namespace keltor
