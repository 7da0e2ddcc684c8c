// The six 41-point part tapers: knob positions 0, 0.25 ... 10 against 41
// consecutive E12 values (ohms or farads).
#pragma once

#include "params/E12Series.h"
#include "params/ParameterTaper.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace keltor {

inline constexpr std::size_t kE12TaperPoints = 41;

template <typename T>
using E12Taper = ParameterTaper<T, kE12TaperPoints>;

template <typename T>
struct E12Tapers {
    E12Taper<T> TaperR1k;   // 1 kohm .. 2.2 Mohm
    E12Taper<T> TaperC10p;  // 10 pF .. 22 nF
    E12Taper<T> TaperC220p; // 220 pF .. 470 nF
    E12Taper<T> TaperR100;  // 100 ohm .. 220 kohm
    E12Taper<T> TaperR10;   // 10 ohm .. 22 kohm
    E12Taper<T> TaperC150n; // 150 nF .. 330 uF
};

// One E12 taper from its first value, given as mantissa index and power of ten
// (the first value is E12Mantissas[firstIndex] * 10^exponent).
template <typename T>
constexpr E12Taper<T> makeE12Taper(int32_t firstIndex, int32_t exponent) noexcept
{
    std::array<double, kE12TaperPoints> positions{};
    for (std::size_t k = 0; k < kE12TaperPoints; ++k) {
        positions[k] = static_cast<double>(k) / 4.0;
    }
    return makeTaper<T>(positions, makeE12Values<kE12TaperPoints>(firstIndex, exponent));
}

template <typename T>
constexpr E12Tapers<T> makeE12Tapers() noexcept
{
    return E12Tapers<T>{
        makeE12Taper<T>(0, 2),   // 10e2   = 1000
        makeE12Taper<T>(0, -12), // 10e-12 = 1e-11
        makeE12Taper<T>(4, -11), // 22e-11 = 2.2e-10
        makeE12Taper<T>(0, 1),   // 10e1   = 100
        makeE12Taper<T>(0, 0),   // 10e0   = 10
        makeE12Taper<T>(2, -8),  // 15e-8  = 1.5e-7
    };
}

template <typename T>
inline constexpr E12Tapers<T> E12TaperData = makeE12Tapers<T>();

// The set read by the engine of sample type T (and, in double, by the editor).
template <typename T>
constexpr const E12Tapers<T>& e12Tapers() noexcept
{
    return E12TaperData<T>;
}

} // namespace keltor
