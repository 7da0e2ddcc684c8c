#include "dsp/stages/CabinetSimulator.h"

#include "dsp/core/DirectFirThresholds.h"
#include "dsp/stages/CabinetImpulseResponses.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

namespace keltor {

namespace {

constexpr double kHighestAngle = 0.96 * std::numbers::pi;
// The eighth-rate path makes up for the seven zeros the zero-stuffing puts after each sample.
constexpr double kEighthRateGain = 8.0;

template <typename T>
T finiteOrZero(T x) noexcept
{
    return std::abs(x) <= std::numeric_limits<T>::max() ? x : T(0);
}

} // namespace

template <typename T>
CabinetSimulator<T>::CabinetSimulator()
{
    fullRate.reserve(kCabinetTaps);
    eighthRate.reserve(kCabinetTaps);
}

template <typename T>
void CabinetSimulator<T>::selectType(int32_t type, T postRate) noexcept
{
    if (type != kLoadedType) {
        enabled = false;
        return;
    }
    const CabinetFamily family =
        static_cast<double>(postRate) < kFamilySplitHz ? CabinetFamily::Rate44100 : CabinetFamily::Rate48000;
    const CabinetKernelPair<T> full = cabinetIrTables<T>(family, CabinetBand::FullRate);
    const CabinetKernelPair<T> eighth = cabinetIrTables<T>(family, CabinetBand::EighthRate);
    fullRate.setKernel(kCabinetTaps, full.spectrum, full.taps, 0, T(1));
    eighthRate.setKernel(kCabinetTaps, eighth.spectrum, eighth.taps, 0, static_cast<T>(kEighthRateGain));
    hold = kDecimation * (static_cast<int32_t>(kCabinetTaps) - 1);
    counter = 0;
    enabled = true;
    if (!idle) {
        reset();
    }
}

template <typename T>
void CabinetSimulator<T>::disable() noexcept
{
    enabled = false;
}

template <typename T>
void CabinetSimulator<T>::designLowPass(T postRate) noexcept
{
    // The cutoff is cutoffRatio of one eighth of the post rate: the angle does not depend on
    // the rate itself (π/14 for 2/7, fs/28).
    const double w0 = std::min(std::numbers::pi * static_cast<double>(cutoffRatio) / 4.0, kHighestAngle);
    const double c = std::cos(w0);
    const double s = std::sin(w0);
    // 8th-order Butterworth: 1/Q_k = 2·sin((2k − 1)·π/16), highest Q first.
    for (std::size_t k = 0; k < 4; ++k) {
        const double inverseQ = 2.0 * std::sin(static_cast<double>(2 * k + 1) * std::numbers::pi / 16.0);
        const double alpha = s * inverseQ / 2.0;
        const double b0 = (1.0 - c) / 2.0 / (1.0 + alpha);
        for (std::size_t index : {k, k + 4}) {
            BiquadSection<T>& section = sections[index];
            section.b0 = static_cast<T>(b0);
            section.b1 = static_cast<T>(2.0 * b0);
            section.b2 = static_cast<T>(b0);
            section.a1 = static_cast<T>(-2.0 * c / (1.0 + alpha));
            section.a2 = static_cast<T>((1.0 - alpha) / (1.0 + alpha));
        }
    }
    if (!idle) {
        reset();
    }
}

template <typename T>
void CabinetSimulator<T>::allocateBuffers(uint64_t maxBlock)
{
    const uint64_t limit = cabinetLimit<T>(fullRate.partition);
    fullRate.prepare(maxBlock, limit);
    if (fullRateBuffer.size() < maxBlock) {
        std::vector<T>(static_cast<std::size_t>(maxBlock)).swap(fullRateBuffer);
    }
    fullRateCount = maxBlock;
    eighthRate.prepare(maxBlock / kDecimation, limit);
}

template <typename T>
void CabinetSimulator<T>::freeBuffers() noexcept
{
    std::vector<T>().swap(fullRateBuffer);
    fullRateCount = 0;
    fullRate.releaseTail();
    eighthRate.releaseTail();
}

template <typename T>
void CabinetSimulator<T>::reset() noexcept
{
    idle = true;
    counter = 0;
    clearSections();
    fullRate.clearState();
    eighthRate.clearState();
}

template <typename T>
void CabinetSimulator<T>::clearSections() noexcept
{
    for (BiquadSection<T>& section : sections) {
        section.clear();
    }
}

template <typename T>
bool CabinetSimulator<T>::process(T* buffer, int32_t count, bool idleIn) noexcept
{
    if (!enabled || fullRateCount == 0) {
        if (!idle) {
            reset();
        }
        return idleIn;
    }
    if (!idleIn) {
        idle = false;
        counter = 0;
    } else if (idle) {
        skipSilence(count);
        return true;
    }
    // Blocks longer than the buffers were sized for run in pieces; the eighth-rate grid
    // carries over as between blocks.
    const auto chunk = static_cast<int32_t>(std::min<uint64_t>(fullRateCount, 1U << 30));
    int32_t kept = 0;
    for (int32_t pos = 0; pos < count; pos += chunk) {
        kept += runBands(buffer + pos, std::min(chunk, count - pos));
    }
    if (idleIn) {
        counter += kept;
        if (counter >= hold) {
            idle = true;
            clearSections();
        }
    }
    return false;
}

template <typename T>
void CabinetSimulator<T>::skipSilence(int32_t count) noexcept
{
    eighthRate.phase = (eighthRate.phase + std::max(count, 0) % kDecimation) % kDecimation;
}

template <typename T>
int32_t CabinetSimulator<T>::runBands(T* buffer, int32_t n) noexcept
{
    // Full rate: a copy of the block through the full-rate FIR. Only finite samples enter the
    // filter memories.
    T* full = fullRateBuffer.data();
    for (int32_t i = 0; i < n; ++i) {
        buffer[i] = finiteOrZero(buffer[i]);
        full[i] = buffer[i];
    }
    fullRate.process(full, n, 1);

    // Low band, down: low-pass, then keep the samples on the eighth-rate grid. Each chain
    // of sections runs on a copy in locals, so that its states stay in registers over the
    // block instead of going through memory every sample.
    std::array<BiquadSection<T>, 4> down{sections[0], sections[1], sections[2], sections[3]};
    for (int32_t i = 0; i < n; ++i) {
        T x = buffer[i];
        for (BiquadSection<T>& section : down) {
            x = section.process(x);
        }
        buffer[i] = x;
    }
    std::copy(down.begin(), down.end(), sections.begin());
    const int32_t phase = eighthRate.phase;
    const int32_t first = phase == 0 ? 0 : kDecimation - phase;
    const int32_t kept = n > first ? (n - first + kDecimation - 1) / kDecimation : 0;
    for (int32_t k = 0; k < kept; ++k) {
        buffer[k] = buffer[first + kDecimation * k];
    }
    if (kept > 0) {
        eighthRate.process(buffer, kept, 1);
    }

    // Zero-stuff back in place, from the end so that no eighth-rate sample is overwritten
    // before it is moved.
    for (int32_t i = n - 1; i >= 0; --i) {
        const int32_t offset = i - first;
        buffer[i] = offset >= 0 && offset % kDecimation == 0 ? buffer[offset / kDecimation] : T(0);
    }
    eighthRate.phase = (phase + n) % kDecimation;

    // Low band, up, and the sum of both bands.
    std::array<BiquadSection<T>, 4> up{sections[4], sections[5], sections[6], sections[7]};
    for (int32_t i = 0; i < n; ++i) {
        T x = buffer[i];
        for (BiquadSection<T>& section : up) {
            x = section.process(x);
        }
        buffer[i] = x + full[i];
    }
    std::copy(up.begin(), up.end(), sections.begin() + 4);
    return kept;
}

template class CabinetSimulator<float>;
template class CabinetSimulator<double>;

} // namespace keltor
