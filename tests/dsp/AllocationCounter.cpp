/*
 * Replaces every global operator new and delete in the test binary so that heap allocations and
 * releases are counted while an AllocationScope is alive. All the operators share three atomics: a
 * switch and two counters. Constructing a scope zeroes the counters and turns the switch on, the
 * destructor turns it off, and the accessors read the totals.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<int64_t> allocationCount{0};
std::atomic<int64_t> releaseCount{0};

void* allocate(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed)) {
        allocationCount.fetch_add(1, std::memory_order_relaxed);
    }
    // malloc(0) may return null, so a zero-size request asks for one byte and still yields a
    // usable pointer instead of throwing.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (counting.load(std::memory_order_relaxed)) {
        allocationCount.fetch_add(1, std::memory_order_relaxed);
    }
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment: 10 bytes at 64 rounds to 64,
    // and zero falls back to one alignment unit.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* memory = std::aligned_alloc(align, rounded == 0 ? align : rounded)) {
        return memory;
    }
    throw std::bad_alloc();
}

void release(void* memory) noexcept
{
    // Deleting null is not counted, so releases can be compared one to one with allocations.
    if (memory != nullptr && counting.load(std::memory_order_relaxed)) {
        releaseCount.fetch_add(1, std::memory_order_relaxed);
    }
    // Memory from malloc and from aligned_alloc is returned with std::free alike.
    std::free(memory);
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}

void operator delete(void* memory) noexcept
{
    release(memory);
}

void operator delete[](void* memory) noexcept
{
    release(memory);
}

// The size argument is ignored because free needs none.
void operator delete(void* memory, std::size_t) noexcept
{
    release(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    release(memory);
}

void operator delete(void* memory, std::align_val_t) noexcept
{
    release(memory);
}

void operator delete[](void* memory, std::align_val_t) noexcept
{
    release(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    release(memory);
}

void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    release(memory);
}

namespace keltor::test {

AllocationScope::AllocationScope() noexcept
{
    // The counters are zeroed before the switch turns on, so each scope counts from zero.
    allocationCount.store(0);
    releaseCount.store(0);
    counting.store(true);
}

AllocationScope::~AllocationScope()
{
    counting.store(false);
}

int64_t AllocationScope::allocations() const noexcept
{
    return allocationCount.load();
}

int64_t AllocationScope::releases() const noexcept
{
    return releaseCount.load();
}

} // namespace keltor::test
