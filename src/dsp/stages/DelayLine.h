// A power-of-two ring buffer holding N interleaved delay lines (one frame = one value per
// line), for the room's combs and allpasses and the stereo spread's side delay.
//
// The write index runs backwards, so the value written D samples ago sits at frame
// (writeIndex + D) & mask. A reset only rewinds the index and the fill counter: the array
// keeps its old contents and the fade-in gain keeps them from being heard, so that a reset
// on the audio thread never touches the whole array.
//
// Threads: allocate() runs at rate changes on the main thread; everything else is noexcept
// and never allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace keltor {

template <typename T, std::size_t N>
class DelayLine {
public:
    static constexpr double kFadeInSeconds = 0.002;

    explicit DelayLine(T maxDelay = T(0)) noexcept : maxDelaySeconds(maxDelay) {}

    // Sizes the ring for maxDelaySeconds at rate fs (plus the fade-in), a power of two.
    // The array is replaced (zeroed) only when its length changes.
    void allocate(T fs);

    // Rewinds the ring: nothing written since.
    void reset() noexcept
    {
        writeIndex = 0;
        fillCount = T(0);
        maxReadDelay = T(0);
    }

    // The ring's moving parts copied out for a block of samples. A loop that also writes
    // through other pointers keeps the copy's index and fill counter in registers, where
    // the members would be stored and reloaded every sample (the compiler cannot rule out
    // that those writes reach them); store() puts them back after the loop.
    class Cursor {
    public:
        Cursor(T* data, uint32_t ringMask, uint32_t index, T fill, T cap, T fadeLength, T fadeInverse) noexcept
            : buffer(data), mask(ringMask), writeIndex(index), fillCount(fill), fillCap(cap), fadeInLength(fadeLength),
              fadeInInverse(fadeInverse)
        {
        }

        // The value of line k written `delay` samples ago (delay 1 is the last one written).
        T read(uint32_t delay, std::size_t k) const noexcept
        {
            return buffer[static_cast<std::size_t>((writeIndex + delay) & mask) * N + k];
        }

        // Gain of everything read this sample, with m the largest delay the owner reads: 0
        // until every tap reads data written since the last reset, then a linear rise over 2 ms.
        T fadeInGain(T m) const noexcept
        {
            if (fillCount >= fadeInLength + m) {
                return T(1);
            }
            return fillCount > m ? (fillCount - m) * fadeInInverse : T(0);
        }

        // Writes one value per line and moves on by one sample.
        void write(const T* frame) noexcept
        {
            T* target = buffer + static_cast<std::size_t>(writeIndex) * N;
            for (std::size_t k = 0; k < N; ++k) {
                target[k] = frame[k];
            }
            advance();
        }

        void write(T value) noexcept
            requires(N == 1)
        {
            buffer[writeIndex] = value;
            advance();
        }

    private:
        friend class DelayLine;

        void advance() noexcept
        {
            writeIndex = (writeIndex - 1U) & mask;
            if (fillCount < fillCap) {
                fillCount += T(1);
            }
        }

        T* buffer;
        uint32_t mask;
        uint32_t writeIndex;
        T fillCount;
        T fillCap;
        T fadeInLength;
        T fadeInInverse;
    };

    Cursor cursor() const noexcept
    {
        return Cursor(buffer.get(), mask, writeIndex, fillCount, fillCap, fadeInLength, fadeInInverse);
    }

    // Takes back the index and fill counter of a cursor made from this line.
    void store(const Cursor& moved) noexcept
    {
        writeIndex = moved.writeIndex;
        fillCount = moved.fillCount;
    }

    // One sample at a time on the line itself, through a cursor made and stored each call.
    T read(uint32_t delay, std::size_t k) const noexcept { return cursor().read(delay, k); }

    T fadeInGain(T m) const noexcept { return cursor().fadeInGain(m); }

    void write(const T* frame) noexcept
    {
        Cursor moved = cursor();
        moved.write(frame);
        store(moved);
    }

    void write(T value) noexcept
        requires(N == 1)
    {
        Cursor moved = cursor();
        moved.write(value);
        store(moved);
    }

    T maxDelaySeconds;
    T fillCount = T(0);
    T maxReadDelay = T(0); // used by the one-line form
    T fadeInLength = T(0);
    T fadeInInverse = T(0);
    T fillCap = T(0);
    uint32_t writeIndex = 0;
    uint32_t mask = 0;
    uint64_t maxDelaySamples = 0;
    std::unique_ptr<T[]> buffer;
    uint64_t bufferLength = 0; // L × N values
    uint64_t length = 0;       // L
    uint64_t allocatedLength = 0;
};

} // namespace keltor
