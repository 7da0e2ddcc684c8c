// Turns the engine's mono signal into a stereo pair for a stereo output bus: a side signal,
// the mono signal delayed by 10.87 ms, band-limited to 200 Hz – 2 kHz and halved, is added
// to the left channel and subtracted from the right. Left + right is always twice the mono
// signal; the side signal only colours their difference.
//
// Threads: setSampleRate allocates (main thread, not processing); the rest is noexcept.
#pragma once

#include "dsp/core/BiquadSection.h"
#include "dsp/core/FirstOrderSection.h"
#include "dsp/stages/DelayLine.h"

#include <array>
#include <cstdint>

namespace keltor {

template <typename T>
class StereoSpread {
public:
    static constexpr double kDelaySeconds = 0.01087;
    static constexpr double kMaxDelaySeconds = 0.020037;
    static constexpr double kAmount = 0.5;
    static constexpr double kHighPassHz = 200.0;
    static constexpr double kLowPassHz = 2000.0;

    // Sizes the line, designs the side filters and declares silence.
    void setSampleRate(T fs);
    void setStereoizerOn(bool on) noexcept { stereoizerOn = on; }
    // When running: declares silence and resets the side-signal memories.
    void enterSilence() noexcept;

    // right is written; left carries the mono signal in and the left channel out. Before the
    // first rate the mono signal is copied to both channels.
    bool process(T* right, T* left, int32_t count, bool inputSilent) noexcept;

    bool isStereoizerOn() const noexcept { return stereoizerOn; }
    bool isSilent() const noexcept { return silent; }
    int32_t getDelaySamples() const noexcept { return delaySamples; }
    int32_t getHoldLength() const noexcept { return holdLength; }
    const DelayLine<T, 1>& getLine() const noexcept { return line; }

private:
    void reset() noexcept;

    T delaySeconds = static_cast<T>(kDelaySeconds);
    T amount = static_cast<T>(kAmount);
    T highPassHz = static_cast<T>(kHighPassHz);
    T lowPassHz = static_cast<T>(kLowPassHz);
    DelayLine<T, 1> line{static_cast<T>(kMaxDelaySeconds)};
    bool stereoizerOn = false;
    int32_t delaySamples = 0;
    T rate = T(0);
    FirstOrderSection<T> lowPass{};
    std::array<BiquadSection<T>, 2> highPass{};
    bool silent = true;
    int32_t holdLength = 0;
    int32_t silentCount = 0;
};

} // namespace keltor
