/*
 * Runs the room reverberation: init copies the configured delays, RT60, damping and allpass
 * coefficient, setSampleRate turns them into whole-sample lengths, loop gains and damping lanes
 * and allocates both delay lines, and the process calls then handle one block at a time. Each
 * block copies the comb and allpass state into local CombBlock and AllpassBlock values, steps the
 * combs, the allpasses and the level ramp once per sample, adds the result to the output and
 * writes the state back. Quiet blocks (room disabled or input silent) keep running until
 * holdLength quiet samples have passed; then the lines are cleared and later quiet blocks are
 * skipped. Until setSampleRate has allocated the lines, the process calls only pass the input flag
 * through.
 */
#include "dsp/stages/RoomAmbience.h"

#include "dsp/core/FourLanes.h"
#include "dsp/core/RoundHalfAwayFromZero.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace keltor {

namespace {

// This is the level ramp's length, set in setupAllpasses; at 48000 Hz it comes to 96 samples.
constexpr double kLevelGlideSeconds = 0.002;
// A loop gain of 10^(−3·d/RT60) takes a comb down by 60 dB in RT60.
constexpr double kDecadesPerRt60 = -3.0;

template <typename T>
T finiteOrZero(T x) noexcept
{
    // Infinities fail the test, and so does NaN because every comparison with NaN is false, so
    // neither enters the feedback loops.
    return std::abs(x) <= std::numeric_limits<T>::max() ? x : T(0);
}

// Whole-sample delay lengths for a rate, at least one sample each.
template <typename T, std::size_t N>
std::array<int32_t, N> lengthsFor(const std::array<T, N>& seconds, T fs) noexcept
{
    std::array<int32_t, N> lengths{};
    for (std::size_t k = 0; k < N; ++k) {
        // Lengths are rounded half away from zero, so 0.0297 s at 48000 Hz (1425.6) becomes 1426.
        // Anything below one sample, NaN included, gives 1, and lengths are capped at 2^24.
        const T samples = roundHalfAwayFromZero(seconds[k] * fs);
        lengths[k] = samples >= T(1) ? static_cast<int32_t>(std::min(samples, T(1 << 24))) : 1;
    }
    return lengths;
}

} // namespace

template <typename T>
void RoomAmbience<T>::init(const RoomConfig<T>& config, T level10) noexcept
{
    baseLevel = level10;
    combDelaySeconds = config.combDelaySeconds;
    allpassDelaySeconds = config.allpassDelaySeconds;
    rt60Seconds = config.rt60Seconds;
    dampingHz = config.dampingHz;
    combMaxDelaySeconds = *std::max_element(combDelaySeconds.begin(), combDelaySeconds.end());
    allpassMaxDelaySeconds = *std::max_element(allpassDelaySeconds.begin(), allpassDelaySeconds.end());
    combLine.maxDelaySeconds = combMaxDelaySeconds;
    allpassLine.maxDelaySeconds = allpassMaxDelaySeconds;
    // Zero rates make the next setSampleRate recompute the lengths and reallocate the lines for
    // any positive rate.
    combRate = T(0);
    allpassRate = T(0);
    combLengths = {};
    allpassLengths = {};
    const double rt60 = static_cast<double>(rt60Seconds);
    // An RT60 of 0 or less falls back to an exponent of −3, the value for an RT60 of one second.
    decayExponent = static_cast<T>(rt60 > 0.0 ? kDecadesPerRt60 / rt60 : kDecadesPerRt60);
    for (std::size_t k = 0; k < kCombCount; ++k) {
        // For example, RT60 0.5 s and a 0.03 s comb give a loop gain of 10^−0.18 ≈ 0.66, which is
        // −3.6 dB per pass and 60 dB after about 16.7 passes, i.e. 0.5 s.
        combFeedback[k] =
            static_cast<T>(std::pow(10.0, static_cast<double>(decayExponent) * static_cast<double>(combDelaySeconds[k])));
    }
    allpassCoefficients.fill(config.allpassCoefficient);
    level = OneLaneRamp<T>{};
    level.length = 1;
    enabled = false;
    silent = true;
    holdLength = 0;
    silentCount = 0;
}

template <typename T>
void RoomAmbience<T>::setSampleRate(T fs)
{
    // The hold is two RT60, by which time the loop gains alone have taken the tail down 120 dB;
    // RT60 0.5 s at 48000 Hz gives 48000 samples. Negative values give 0 and the hold is capped at
    // 2^30.
    const T hold = std::trunc(T(2) * rt60Seconds * fs);
    holdLength = hold >= T(0) ? static_cast<int32_t>(std::min(hold, T(1 << 30))) : 0;
    silentCount = 0;
    // setupCombs has to run first because the damping design below reads combRate, which it sets.
    setupCombs(fs);
    for (std::size_t k = 0; k < kCombCount; ++k) {
        combFeedback[k] =
            static_cast<T>(std::pow(10.0, static_cast<double>(decayExponent) * static_cast<double>(combDelaySeconds[k])));
    }
    // One-pole damping y = (1 − a)·r + a·y₋₁ with its −3 dB point at dampingHz (unit DC gain).
    const double rate = static_cast<double>(combRate);
    // The angle is capped at π, and it is π when there is no comb rate. For example, w = π gives c
    // = 3 and a = 3 − √8 ≈ 0.17, while dampingHz 0 gives w = 0, a = 1 and b0 = 0.
    const double w = rate > 0.0 ? std::min(2.0 * std::numbers::pi * static_cast<double>(dampingHz) / rate,
                                           std::numbers::pi)
                                : std::numbers::pi;
    const double c = 2.0 - std::cos(w);
    const double a = c - std::sqrt(c * c - 1.0);
    combDamping.b0.fill(static_cast<T>(1.0 - a));
    // With b1 at 0 the state is a·y, which yields the recurrence above.
    combDamping.b1.fill(T(0));
    combDamping.feedback.fill(static_cast<T>(a));
    setupAllpasses(fs);
}

template <typename T>
void RoomAmbience<T>::setupCombs(T fs)
{
    // At the same rate with an allocated line, the lengths and the ring contents are kept.
    if (fs == combRate && combLine.allocatedLength != 0) {
        return;
    }
    combRate = fs;
    combLengths = lengthsFor(combDelaySeconds, fs);
    // For example, 1426 and 1500 share the factor 2, so the later length becomes 1501. Bumping
    // repeats until every pair is coprime, so lengths can grow by a few samples.
    makeCoprime(combLengths);
    combReach = static_cast<T>(*std::max_element(combLengths.begin(), combLengths.end()));
    if (fs > T(0)) {
        const T longest = static_cast<T>(*std::max_element(combLengths.begin(), combLengths.end())) / fs;
        // Rounding and bumping can push the longest length past the configured maximum, so
        // maxDelaySeconds is raised before allocate to cover it.
        if (longest > combMaxDelaySeconds) {
            combMaxDelaySeconds = longest;
            combLine.maxDelaySeconds = longest;
        }
    }
    combLine.allocate(fs);
    combLine.reset();
}

template <typename T>
void RoomAmbience<T>::setupAllpasses(T fs)
{
    if (fs != allpassRate || allpassLine.allocatedLength == 0) {
        allpassRate = fs;
        allpassLengths = lengthsFor(allpassDelaySeconds, fs);
        makeCoprime(allpassLengths);
        allpassReach = static_cast<T>(*std::max_element(allpassLengths.begin(), allpassLengths.end()));
        if (fs > T(0)) {
            const T longest = static_cast<T>(*std::max_element(allpassLengths.begin(), allpassLengths.end())) / fs;
            if (longest > allpassMaxDelaySeconds) {
                allpassMaxDelaySeconds = longest;
                allpassLine.maxDelaySeconds = longest;
            }
        }
        allpassLine.allocate(fs);
        allpassLine.reset();
    }
    // The glide length is set on every call, even when the lines are kept.
    level.setLength(static_cast<T>(kLevelGlideSeconds) * fs);
}

template <typename T>
void RoomAmbience<T>::setLevel(T amount) noexcept
{
    level.setTarget(baseLevel * amount);
    // enabled follows the amount rather than the ramp: at 0 the level still glides down while the
    // room counts quiet samples.
    enabled = amount != T(0);
}

template <typename T>
void RoomAmbience<T>::haltLevel() noexcept
{
    level.halt();
}

template <typename T>
void RoomAmbience<T>::snapLevel() noexcept
{
    level.land();
}

template <typename T>
void RoomAmbience<T>::enterSilence() noexcept
{
    // This acts only when the room is running; an already silent room keeps its counter and lines.
    if (!silent) {
        silent = true;
        silentCount = 0;
        resetLines();
    }
}

template <typename T>
void RoomAmbience<T>::resetLines() noexcept
{
    combLine.reset();
    allpassLine.reset();
    // The damping state lives outside the lines and is cleared with them, while the level ramp is
    // left untouched.
    combDamping.state.fill(T(0));
}

template <typename T>
inline typename RoomAmbience<T>::CombBlock RoomAmbience<T>::loadCombs() const noexcept
{
    // Combs 0–3 fill lane vector 0 and combs 4–7 fill lane vector 1.
    CombBlock block{combLine.cursor(), {}, {}, {}, {}, {}, {}, combReach};
    for (std::size_t h = 0; h < 2; ++h) {
        loadLanes(block.b0[h], combDamping.b0.data() + h * kHalf);
        loadLanes(block.b1[h], combDamping.b1.data() + h * kHalf);
        loadLanes(block.feedback[h], combDamping.feedback.data() + h * kHalf);
        loadLanes(block.state[h], combDamping.state.data() + h * kHalf);
        loadLanes(block.loopGain[h], combFeedback.data() + h * kHalf);
    }
    for (std::size_t k = 0; k < kCombCount; ++k) {
        block.delays[k] = static_cast<uint32_t>(combLengths[k]);
    }
    return block;
}

template <typename T>
inline void RoomAmbience<T>::storeCombs(const CombBlock& block) noexcept
{
    // Only the damping state and the line cursor change during a block; the coefficients are not
    // written back.
    for (std::size_t h = 0; h < 2; ++h) {
        storeLanes(combDamping.state.data() + h * kHalf, block.state[h]);
    }
    combLine.store(block.line);
}

template <typename T>
inline typename RoomAmbience<T>::AllpassBlock RoomAmbience<T>::loadAllpasses() const noexcept
{
    AllpassBlock block{allpassLine.cursor(), level, {}, allpassCoefficients, allpassReach};
    for (std::size_t k = 0; k < kAllpassCount; ++k) {
        block.delays[k] = static_cast<uint32_t>(allpassLengths[k]);
    }
    return block;
}

template <typename T>
inline void RoomAmbience<T>::storeAllpasses(const AllpassBlock& block) noexcept
{
    allpassLine.store(block.line);
    // The level ramp advances every sample in the block copy, so it is written back as well.
    level = block.level;
}

template <typename T>
inline void RoomAmbience<T>::runCombs(CombBlock& block, T x, std::array<T, kCombCount>& y) noexcept
{
    // Every tap read is scaled by the line's fade-in gain for the longest comb.
    const T gain = block.line.fadeInGain(block.reach);
    std::array<T, kCombCount> read{};
    for (std::size_t k = 0; k < kCombCount; ++k) {
        read[k] = gain * block.line.read(block.delays[k], k);
    }
    std::array<T, kCombCount> frame{};
    for (std::size_t h = 0; h < 2; ++h) {
        Vector r;
        loadLanes(r, read.data() + h * kHalf);
        const Vector out = block.b0[h] * r + block.state[h];
        block.state[h] = block.b1[h] * r + block.feedback[h] * out;
        // The ring receives the input plus the damped output times the loop gain, so the low-pass
        // sits inside the loop; y gets the damped output itself.
        const Vector fed = x + block.loopGain[h] * out;
        storeLanes(frame.data() + h * kHalf, fed);
        storeLanes(y.data() + h * kHalf, out);
    }
    block.line.write(frame.data());
}

template <typename T>
inline void RoomAmbience<T>::runAllpassPairs(AllpassBlock& block, T& left, T& right) noexcept
{
    block.level.advance();
    const T lambda = block.level.current;
    const T gain = block.line.fadeInGain(block.reach);
    std::array<T, kAllpassCount> r{};
    for (std::size_t k = 0; k < kAllpassCount; ++k) {
        r[k] = gain * block.line.read(block.delays[k], k);
    }
    const std::array<T, kAllpassCount>& g = block.coefficients;
    std::array<T, kAllpassCount> u{};
    // Each allpass writes u = x + g·r into its ring and outputs r − g·u; with r = z^−D·u this is
    // (z^−D − g)/(1 − g·z^−D). The output of allpass 0 feeds allpass 1, and the output of 2 feeds
    // 3.
    u[0] = left + g[0] * r[0];
    u[1] = (r[0] - g[0] * u[0]) + g[1] * r[1];
    left = r[1] - g[1] * u[1];
    u[2] = right + g[2] * r[2];
    u[3] = (r[2] - g[2] * u[2]) + g[3] * r[3];
    right = r[3] - g[3] * u[3];
    // All four rings are written once per sample, after every read.
    block.line.write(u.data());
    left *= lambda;
    right *= lambda;
}

template <typename T>
inline T RoomAmbience<T>::runAllpassChain(AllpassBlock& block, T sum) noexcept
{
    block.level.advance();
    const T lambda = block.level.current;
    const T gain = block.line.fadeInGain(block.reach);
    std::array<T, kAllpassCount> u{};
    T v = sum;
    for (std::size_t k = 0; k < kAllpassCount; ++k) {
        const T r = gain * block.line.read(block.delays[k], k);
        u[k] = v + block.coefficients[k] * r;
        // Each stage's output is the next stage's input.
        v = r - block.coefficients[k] * u[k];
    }
    block.line.write(u.data());
    return lambda * v;
}

template <typename T>
bool RoomAmbience<T>::processStereo(T* left, T* right, const T* input, int32_t count, bool inputSilent) noexcept
{
    const bool quiet = !enabled || inputSilent;
    // With no allocated line yet, or when quiet and already silent, the block is skipped and only
    // the input flag is returned.
    if ((quiet && silent) || combLine.allocatedLength == 0) {
        return inputSilent;
    }
    // The combs' and allpasses' working state is copied into locals for the block and put
    // back after it: the writes to the outputs and the rings then leave it in registers.
    CombBlock combs = loadCombs();
    AllpassBlock allpasses = loadAllpasses();
    for (int32_t i = 0; i < count; ++i) {
        std::array<T, kCombCount> y{};
        runCombs(combs, finiteOrZero(input[i]), y);
        // Combs 0–3 make up the left channel and combs 4–7 the right.
        T l = y[0] + y[1] + y[2] + y[3];
        T r = y[4] + y[5] + y[6] + y[7];
        runAllpassPairs(allpasses, l, r);
        left[i] += l;
        right[i] += r;
    }
    storeCombs(combs);
    storeAllpasses(allpasses);
    return finishBlock(quiet, count, inputSilent);
}

template <typename T>
bool RoomAmbience<T>::processMono(T* block, int32_t count, bool inputSilent) noexcept
{
    const bool quiet = !enabled || inputSilent;
    if ((quiet && silent) || combLine.allocatedLength == 0) {
        return inputSilent;
    }
    CombBlock combs = loadCombs();
    AllpassBlock allpasses = loadAllpasses();
    for (int32_t i = 0; i < count; ++i) {
        std::array<T, kCombCount> y{};
        // Quiet input is replaced by 0, so the tail rings out without new signal.
        runCombs(combs, quiet ? T(0) : finiteOrZero(block[i]), y);
        T sum = T(0);
        for (T value : y) {
            sum += value;
        }
        // Half of the chained sum of all eight combs is added.
        block[i] += T(0.5) * runAllpassChain(allpasses, sum);
    }
    storeCombs(combs);
    storeAllpasses(allpasses);
    return finishBlock(quiet, count, inputSilent);
}

template <typename T>
bool RoomAmbience<T>::finishBlock(bool quiet, int32_t count, bool inputSilent) noexcept
{
    // Any block that is not quiet restarts the hold.
    if (!quiet) {
        silent = false;
        silentCount = 0;
        return false;
    }
    // Negative counts add nothing. Once holdLength quiet samples have passed, the room goes
    // silent, clears its lines and puts the level on its target, and later quiet blocks are
    // skipped.
    silentCount += std::max(count, 0);
    if (silentCount >= holdLength) {
        silent = true;
        resetLines();
        snapLevel();
    }
    // Every block that ran reports false, including the one that goes silent.
    return false;
}

// Explicit instantiations for the two sample types.
template class RoomAmbience<float>;
template class RoomAmbience<double>;

} // namespace keltor
