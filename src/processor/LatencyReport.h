// The latency as the host reads it, and when the host must be told it changed.
//
// The thread that owns the engine (the audio thread while the processor is active)
// publishes the engine's figure after every block and every change it makes, together
// with whether a structural change still waits to be applied and the serial of the
// last main-thread request it has taken; it also counts the audio it processes.
//
// The main thread may announce a figure ahead of the engine: the latency that settings
// it has just been given imply. While an announcement stands the host reads the
// announced figure, and whatever the engine publishes meanwhile (the old figure, from a
// block already under way or from the change fade) is not reported. The announcement is
// withdrawn once the engine has taken every request it covers and has no structural
// change pending, and, when it also covers values the host has still to deliver in a
// block, once enough audio has gone by for them to arrive. From then on the engine's
// figure holds again: an engine that reached the announced figure reports nothing more,
// one that did not (the host dropped a value, a later change replaced it) reports its own.
//
// A change is reported when the figure the host reads differs from the last figure
// reported; it stays pending until it has been taken.
#pragma once

#include <atomic>
#include <cstdint>

namespace keltor {

class LatencyReport {
public:
    // Owner of the engine.
    void publish(uint32_t samples, bool settled, uint64_t takenSerial) noexcept
    {
        engine.store(samples | (settled ? kSettled : 0) | ((takenSerial & kSerialMask) << kSerialShift),
                     std::memory_order_release);
    }
    // After each block of audio.
    void countAudio(int32_t samples) noexcept
    {
        if (samples > 0) {
            audioSamples.fetch_add(static_cast<uint64_t>(samples), std::memory_order_release);
            audioBlocks.fetch_add(1, std::memory_order_release);
        }
    }

    // Any thread: the figure the host reads.
    uint32_t samples() const noexcept
    {
        const uint64_t announced = announcement.load(std::memory_order_acquire);
        if ((announced & kAnnouncing) != 0) {
            return static_cast<uint32_t>(announced);
        }
        return static_cast<uint32_t>(engine.load(std::memory_order_acquire));
    }

    // Main thread.
    // Announces the figure implied by every main-thread request up to `serial`.
    void announce(uint32_t samples, uint64_t serial) noexcept
    {
        coveredSerial = serial & kSerialMask;
        announcing = true;
        announcement.store(kAnnouncing | samples, std::memory_order_release);
    }
    // The announcement also covers values the host is to deliver in its next blocks: it
    // stands until enough audio has gone by from now (see settle).
    void awaitHostValues() noexcept
    {
        awaitingHost = true;
        graceFromSamples = audioSamples.load(std::memory_order_acquire);
        graceFromBlocks = audioBlocks.load(std::memory_order_acquire);
    }
    // Drops the announcement: the engine's figure holds at once.
    void withdraw() noexcept
    {
        announcing = false;
        awaitingHost = false;
        announcement.store(0, std::memory_order_release);
    }
    // Withdraws an announcement the engine has caught up with (see above), where values
    // from the host are given `graceSamples` of audio and two blocks to arrive; true when
    // it did.
    bool settle(uint64_t graceSamples) noexcept
    {
        if (!announcing) {
            return false;
        }
        if (awaitingHost) {
            const uint64_t blocks = audioBlocks.load(std::memory_order_acquire);
            const uint64_t samples = audioSamples.load(std::memory_order_acquire);
            if (blocks - graceFromBlocks < kGraceBlocks || samples - graceFromSamples < graceSamples) {
                return false;
            }
        }
        const uint64_t published = engine.load(std::memory_order_acquire);
        if ((published & kSettled) == 0 || (published >> kSerialShift) < coveredSerial) {
            return false;
        }
        withdraw();
        return true;
    }
    bool isAnnouncing() const noexcept { return announcing; }

    bool hasChange() const noexcept { return samples() != reported; }
    // True once per change of the figure the host reads.
    bool takeChange() noexcept
    {
        const uint32_t current = samples();
        if (current == reported) {
            return false;
        }
        reported = current;
        return true;
    }

private:
    // The engine's word: the figure in bits 0-31, bit 32 set when no structural change is
    // pending, the taken serial above (serials wrap after 2^31 requests).
    static constexpr uint64_t kSettled = uint64_t {1} << 32;
    static constexpr int kSerialShift = 33;
    static constexpr uint64_t kSerialMask = (uint64_t {1} << 31) - 1;
    // The announcement's word: the figure in bits 0-31, bit 63 set while it stands.
    static constexpr uint64_t kAnnouncing = uint64_t {1} << 63;
    static constexpr uint64_t kGraceBlocks = 2;

    std::atomic<uint64_t> engine {0};
    std::atomic<uint64_t> announcement {0};
    std::atomic<uint64_t> audioSamples {0};
    std::atomic<uint64_t> audioBlocks {0};

    // Main thread.
    uint32_t reported = 0;
    bool announcing = false;
    uint64_t coveredSerial = 0;
    bool awaitingHost = false;
    uint64_t graceFromSamples = 0;
    uint64_t graceFromBlocks = 0;
};

} // namespace keltor
