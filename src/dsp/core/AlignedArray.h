// An owned array of T whose storage is aligned for SIMD loads (64 bytes: a cache line,
// which also meets FFTW's alignment for any instruction set it may pick at run time, so
// plans made on FFTW's own arrays run on these). Keeps a count and a capacity: resizing
// within the capacity never allocates, so an owner that reserves its largest size up
// front can change sizes on the audio thread. New storage is not cleared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace keltor {

template <typename T>
class AlignedArray {
public:
    static constexpr std::size_t kAlignment = 64;

    AlignedArray() noexcept = default;
    ~AlignedArray() { release(); }

    AlignedArray(const AlignedArray&) = delete;
    AlignedArray& operator=(const AlignedArray&) = delete;
    AlignedArray(AlignedArray&& other) noexcept { swap(other); }
    AlignedArray& operator=(AlignedArray&& other) noexcept
    {
        if (this != &other) {
            release();
            swap(other);
        }
        return *this;
    }

    // Frees the old storage, then allocates room for n values (none for n = 0).
    void allocate(uint64_t n)
    {
        release();
        if (n > 0) {
            storage = static_cast<T*>(::operator new(static_cast<std::size_t>(n) * sizeof(T), std::align_val_t{kAlignment}));
            capacity = n;
        }
        count = n;
    }

    // Sets the count; allocates only when n exceeds the capacity.
    void resize(uint64_t n)
    {
        if (n > capacity) {
            allocate(n);
        } else {
            count = n;
        }
    }

    // Makes room for n values without changing the count.
    void reserve(uint64_t n)
    {
        if (n > capacity) {
            const uint64_t keep = count;
            allocate(n);
            count = keep;
        }
    }

    // Sets the count without touching the storage (the count may exceed the capacity of
    // an array that has no storage yet; a later allocation provides it).
    void setCount(uint64_t n) noexcept { count = n; }

    void release() noexcept
    {
        if (storage != nullptr) {
            ::operator delete(storage, std::align_val_t{kAlignment});
        }
        storage = nullptr;
        capacity = 0;
    }

    bool hasStorage() const noexcept { return storage != nullptr; }
    uint64_t size() const noexcept { return count; }
    uint64_t reserved() const noexcept { return capacity; }
    T* data() noexcept { return storage; }
    const T* data() const noexcept { return storage; }
    T& operator[](std::size_t i) noexcept { return storage[i]; }
    const T& operator[](std::size_t i) const noexcept { return storage[i]; }

private:
    void swap(AlignedArray& other) noexcept
    {
        std::swap(storage, other.storage);
        std::swap(count, other.count);
        std::swap(capacity, other.capacity);
    }

    T* storage = nullptr;
    uint64_t count = 0;
    uint64_t capacity = 0;
};

} // namespace keltor
