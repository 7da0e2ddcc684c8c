// Test support: the analogue responses that designed lanes are compared with, and
// the split of a lane array into an integrator network's gains and taps.
#pragma once

#include "IntegratorResponse.h"
#include "dsp/networks/TransferFunction.h"

#include <array>
#include <cstddef>
#include <vector>

namespace keltor::test {

// H(s) of a transfer function given in ascending powers.
template <std::size_t Order>
Complex analogueResponse(const TransferFunction<double, Order>& h, Complex s)
{
    Complex numerator = 0.0;
    Complex denominator = 0.0;
    for (std::size_t k = Order + 1; k-- > 0;) {
        numerator = numerator * s + h.b[k];
        denominator = denominator * s + h.a[k];
    }
    return numerator / denominator;
}

// The first n lanes as gains and the rest as taps.
template <typename T, std::size_t N>
void splitLanes(const std::array<T, N>& lanes, std::size_t order, std::vector<double>& gains, std::vector<double>& taps)
{
    gains.assign(lanes.begin(), lanes.begin() + static_cast<std::ptrdiff_t>(order));
    taps.assign(lanes.begin() + static_cast<std::ptrdiff_t>(order), lanes.end());
}

} // namespace keltor::test
