// Set-up of the three resamplers and of the rates of domains 1 and 2: the main domain
// runs at the oversampled rate; with the cabinet on, the post domain runs at the
// oversampled rate divided to below 65536 Hz (44.1 or 48 kHz), else at the host rate.
#include "dsp/engine/CDSP.h"

#include "params/ParameterSpec.h"

namespace keltor {

namespace {

constexpr int32_t kHighestOversampledHostRate = 262144;
constexpr int32_t kHighestPostRate = 65536;

// Kernel stage of an interpolation by 2, 4 or 8 into the main domain; -1 for other factors.
constexpr int32_t upsamplingStage(int32_t factor) noexcept
{
    switch (factor) {
    case 2: return 0;
    case 4: return 1;
    case 8: return 2;
    default: return -1;
    }
}

// Kernel stage of a change by 16, 8, 4 or 2 between the post rate and a higher rate.
constexpr int32_t postRateStage(int32_t factor) noexcept
{
    switch (factor) {
    case 16: return 3;
    case 8: return 4;
    case 4: return 5;
    case 2: return 6;
    default: return -1;
    }
}

// The decimation that brings a main rate of 65536 Hz or more below 65536 Hz.
constexpr int32_t postDecimation(int32_t mainRate) noexcept
{
    if (mainRate < 131072) {
        return 2;
    }
    if (mainRate < 262144) {
        return 4;
    }
    if (mainRate < 524288) {
        return 8;
    }
    return 16;
}

} // namespace

template <typename T>
bool CDSP<T>::isMinimumPhase() const noexcept
{
    return structuralSettings[StructuralSlot::SrcPhase].applied == 0.0;
}

template <typename T>
void CDSP<T>::setupUpsampler() noexcept
{
    const int32_t host = domainRates[PreDomain].requested;
    const int32_t factor = oversamplingFactor;
    domainRates[MainDomain].requested = host;
    if (host > kHighestOversampledHostRate && !upsampler.isActive()) {
        return;
    }
    domainRates[MainDomain].requested = factor * host;
    float latency = 0.0F;
    if (factor == 1) {
        upsampler.deactivate();
    } else if (const int32_t stage = upsamplingStage(factor); stage >= 0) {
        upsampler.configureStage(stage, isMinimumPhase(), &latency, host, 0);
    } else {
        return;
    }
    latencySeconds += latency / static_cast<float>(factor * host);
}

template <typename T>
void CDSP<T>::setupDownsampler() noexcept
{
    const int32_t mainRate = domainRates[MainDomain].requested;
    const bool cabinetOff = structuralSettings[StructuralSlot::CabinetSim].applied == 0.0;
    if (mainRate < kHighestPostRate || cabinetOff) {
        // The decimation mirrors the interpolation and adds the same delay.
        domainRates[PostDomain].requested = domainRates[PreDomain].requested;
        latencySeconds = 2.0F * latencySeconds;
        downsampler.takeOverFrom(upsampler);
        return;
    }
    const int32_t factor = postDecimation(mainRate);
    domainRates[PostDomain].requested = mainRate / factor;
    float latency = 0.0F;
    downsampler.configureStage(postRateStage(factor), isMinimumPhase(), &latency, mainRate, factor);
    latencySeconds += latency / static_cast<float>(mainRate);
}

template <typename T>
void CDSP<T>::setupOutputUpsampler() noexcept
{
    const int32_t host = domainRates[PreDomain].requested;
    const int32_t post = domainRates[PostDomain].requested;
    const int32_t factor = post > 0 ? host / post : 0;
    float latency = 0.0F;
    if (factor == 1) {
        outputUpsampler.deactivate();
    } else if (const int32_t stage = postRateStage(factor); stage >= 0) {
        outputUpsampler.configureStage(stage, isMinimumPhase(), &latency, host, 0);
    } else {
        return;
    }
    latencySeconds += latency / static_cast<float>(host);
}

template bool CDSP<float>::isMinimumPhase() const noexcept;
template bool CDSP<double>::isMinimumPhase() const noexcept;
template void CDSP<float>::setupUpsampler() noexcept;
template void CDSP<double>::setupUpsampler() noexcept;
template void CDSP<float>::setupDownsampler() noexcept;
template void CDSP<double>::setupDownsampler() noexcept;
template void CDSP<float>::setupOutputUpsampler() noexcept;
template void CDSP<double>::setupOutputUpsampler() noexcept;

} // namespace keltor
