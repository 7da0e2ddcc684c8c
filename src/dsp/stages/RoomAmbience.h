// The last stage of the output path: a short, dense room reverberation added to the output
// at the Ambience level. Eight parallel feedback combs with a one-pole low-pass in each loop
// (high frequencies die away faster) feed Schroeder allpasses: in stereo combs 0–3 feed
// allpasses 0 and 1 for the left channel and combs 4–7 allpasses 2 and 3 for the right; in
// mono all eight feed the four allpasses in series and half the result is added.
//
// Threads: setSampleRate allocates (main thread, not processing); the rest is noexcept and
// never allocates.
#pragma once

#include "dsp/core/FourLanes.h"
#include "dsp/core/OneLaneRamp.h"
#include "dsp/stages/DelayLine.h"
#include "dsp/stages/RoomConfig.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>

namespace keltor {

template <typename T>
class RoomAmbience {
public:
    static constexpr std::size_t kCombCount = 8;
    static constexpr std::size_t kAllpassCount = 4;

    void init(const RoomConfig<T>& config, T level10) noexcept;
    // Delay lengths, loop gains and damping for the host rate; resets the lines.
    void setSampleRate(T fs);
    // amount: the Ambience value as a fraction of its range, 0 (off) to 1.
    void setLevel(T amount) noexcept;
    // Holds a level glide where it stands while a structural change waits.
    void haltLevel() noexcept;
    // Puts the level on its target, also a glide that was halted.
    void snapLevel() noexcept;
    // When running: declares silence and resets the lines.
    void enterSilence() noexcept;

    // Before the first rate the room passes its input flag and leaves the outputs alone.
    bool processMono(T* block, int32_t count, bool inputSilent) noexcept;
    // left and right are added to; input is the mono signal the room hears.
    bool processStereo(T* left, T* right, const T* input, int32_t count, bool inputSilent) noexcept;

    // Makes every pair of lengths coprime by bumping the later length of the first pair
    // found with a common divisor, until none is left.
    template <std::size_t N>
    static void makeCoprime(std::array<int32_t, N>& lengths) noexcept
    {
        bool bumped = true;
        while (bumped) {
            bumped = false;
            for (std::size_t i = 0; i + 1 < N && !bumped; ++i) {
                for (std::size_t j = i + 1; j < N && !bumped; ++j) {
                    if (std::gcd(lengths[i], lengths[j]) != 1) {
                        ++lengths[j];
                        bumped = true;
                    }
                }
            }
        }
    }

    bool isEnabled() const noexcept { return enabled; }
    bool isSilent() const noexcept { return silent; }
    const OneLaneRamp<T>& getLevel() const noexcept { return level; }
    const std::array<int32_t, kCombCount>& getCombLengths() const noexcept { return combLengths; }
    const std::array<int32_t, kAllpassCount>& getAllpassLengths() const noexcept { return allpassLengths; }
    const std::array<T, kCombCount>& getCombFeedback() const noexcept { return combFeedback; }
    T getDampingCoefficient() const noexcept { return combDamping.feedback[0]; }
    int32_t getHoldLength() const noexcept { return holdLength; }
    const DelayLine<T, kCombCount>& getCombLine() const noexcept { return combLine; }
    const DelayLine<T, kAllpassCount>& getAllpassLine() const noexcept { return allpassLine; }

private:
    // One-pole low-passes y = b0·r + state, state = b1·r + feedback·y, one lane per comb.
    struct DampingLanes {
        std::array<T, kCombCount> b0{};
        std::array<T, kCombCount> b1{};
        std::array<T, kCombCount> feedback{};
        std::array<T, kCombCount> state{};
    };

    using Vector = typename FourLanes<T>::Vector;
    static constexpr std::size_t kHalf = kCombCount / 2;

    // What the combs use over one block, held in locals so that it stays in registers. The
    // damping lanes run as two vectors of four (combs 0-3 and 4-7), each lane with the
    // arithmetic of one comb: y = b0·r + state, state = b1·r + feedback·y, x + loopGain·y
    // into the ring.
    struct CombBlock {
        typename DelayLine<T, kCombCount>::Cursor line;
        Vector b0[2];
        Vector b1[2];
        Vector feedback[2];
        Vector state[2];
        Vector loopGain[2];
        std::array<uint32_t, kCombCount> delays;
        T reach;
    };

    // What the allpasses use over one block, held in locals likewise.
    struct AllpassBlock {
        typename DelayLine<T, kAllpassCount>::Cursor line;
        OneLaneRamp<T> level;
        std::array<uint32_t, kAllpassCount> delays;
        std::array<T, kAllpassCount> coefficients;
        T reach;
    };

    // Copy in and put back. These and the steps below are inlined into the block loops: a
    // block whose address went to a call could not stay in registers.
    [[gnu::always_inline]] CombBlock loadCombs() const noexcept;
    [[gnu::always_inline]] void storeCombs(const CombBlock& block) noexcept;
    [[gnu::always_inline]] AllpassBlock loadAllpasses() const noexcept;
    [[gnu::always_inline]] void storeAllpasses(const AllpassBlock& block) noexcept;

    void setupCombs(T fs);
    void setupAllpasses(T fs);
    void resetLines() noexcept;
    // One sample of the combs on input x; y receives their outputs.
    [[gnu::always_inline]] static void runCombs(CombBlock& block, T x, std::array<T, kCombCount>& y) noexcept;
    // One sample of allpasses 0 and 1 on left and 2 and 3 on right, times the level.
    [[gnu::always_inline]] static void runAllpassPairs(AllpassBlock& block, T& left, T& right) noexcept;
    // One sample of the four allpasses in series, times the level.
    [[gnu::always_inline]] static T runAllpassChain(AllpassBlock& block, T sum) noexcept;
    // Silence bookkeeping shared by both outputs.
    bool finishBlock(bool quiet, int32_t count, bool inputSilent) noexcept;

    T baseLevel = T(0);
    T combMaxDelaySeconds = T(0);
    T combRate = T(0);
    DelayLine<T, kCombCount> combLine;
    std::array<int32_t, kCombCount> combLengths{};
    std::array<T, kCombCount> combDelaySeconds{};
    T combReach = T(0); // the longest comb: every tap reads new data beyond it
    std::array<T, kCombCount> combFeedback{};
    T rt60Seconds = T(0);
    T decayExponent = T(0);
    T dampingHz = T(0);
    DampingLanes combDamping{};
    T allpassMaxDelaySeconds = T(0);
    T allpassRate = T(0);
    DelayLine<T, kAllpassCount> allpassLine;
    std::array<int32_t, kAllpassCount> allpassLengths{};
    std::array<T, kAllpassCount> allpassDelaySeconds{};
    T allpassReach = T(0);
    std::array<T, kAllpassCount> allpassCoefficients{};
    OneLaneRamp<T> level{};
    bool enabled = false;
    bool silent = true;
    int32_t holdLength = 0;
    int32_t silentCount = 0;
};

} // namespace keltor
