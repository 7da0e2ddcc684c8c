#include "dsp/amp/C1987X.h"

#include "dsp/engine/FxFlags.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace keltor {

namespace {

constexpr int32_t kHostRateFilterThreshold = 80001; // Hz
constexpr double kHostRateLowPassHz = 40000.0;
constexpr double kMainStageHoldSeconds = 0.1;

} // namespace

template <typename T>
C1987X<T>::C1987X(const ParameterPointerVector& parameterPointers, const RatePointers& ratePointers) noexcept
    : CFX<T>(parameterPointers, ratePointers)
{
    this->flags |= FxFlags::PreActive | FxFlags::PostActive;
}

template <typename T>
void C1987X<T>::setSampleRate(int32_t domain) noexcept
{
    if (domain != MainDomain) {
        return;
    }
    const T mainRate = static_cast<T>(*this->rates[MainDomain]);
    const T holdSamples = std::trunc(T(kMainStageHoldSeconds) * mainRate);
    this->holds[MainDomain].hold = holdSamples > T(0) ? static_cast<int32_t>(holdSamples) : 0;
    this->holds[MainDomain].counter = 0;
}

template <typename T>
void C1987X<T>::setDomainFilters(int32_t domain) noexcept
{
    if (domain != PreDomain) {
        return;
    }
    const int32_t hostRate = *this->rates[PreDomain];
    if (hostRate < kHostRateFilterThreshold) {
        this->flags &= ~FxFlags::HostRateFilter;
        return;
    }
    this->flags |= FxFlags::HostRateFilter;
    // Prewarped bilinear one-pole low-pass at 40 kHz, designed in double.
    const double fs = static_cast<double>(hostRate);
    const double w = std::min(2.0 * std::numbers::pi * kHostRateLowPassHz / fs, 0.96 * std::numbers::pi);
    const double sine = std::sin(w);
    const double cosine = std::cos(w);
    const double denominator = 1.0 + cosine + sine;
    FirstOrderSection<T>& lowPass = this->outputSections[0];
    lowPass.b0 = static_cast<T>(sine / denominator);
    lowPass.b1 = lowPass.b0;
    lowPass.a1 = static_cast<T>((sine - 1.0 - cosine) / denominator);
}

template class C1987X<float>;
template class C1987X<double>;

} // namespace keltor
