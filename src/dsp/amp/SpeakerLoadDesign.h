// Designer of the speaker-load network that follows the push-pull output valves:
// the order-4 transfer La * NL/(NL + Rs*DL) of SpeakerLoadImpedance.h, discretised
// by the damped bilinear transform (prewarp 1 kHz, damping 0.001) at the main rate.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace keltor {

// Lanes in bank order: gains c0..c3, then the taps over (u, s0, s1, s2, s3).
inline constexpr std::size_t kSpeakerLoadLanes = 9;
inline constexpr double kSpeakerLoadPrewarpHz = 1000.0;

template <typename T>
struct SpeakerLoadDesign {
    T envelopeScale = T(0);
    bool lanesValid = false; // false at a rate that is not positive: keep the bank as it is
    std::array<T, kSpeakerLoadLanes> lanes{};
};

// attenuatorStep: Attenuator option 0..8 (anything else reads as no load);
// damping: the Dumping Factor value; fs: the main domain's rate in Hz.
template <typename T>
SpeakerLoadDesign<T> designSpeakerLoad(int32_t attenuatorStep, double damping, double fs) noexcept;

} // namespace keltor
