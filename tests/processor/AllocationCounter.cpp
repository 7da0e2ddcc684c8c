/*
 * Replaces every global operator new and delete. All allocations go through one helper, which
 * counts calls on the current thread while allocationsDuring has counting switched on. Both the
 * flag and the count are thread_local, so allocations made on other threads during the work are
 * never counted. Memory comes from malloc, or from aligned_alloc for over-aligned requests, and
 * every delete form releases it with free.
 */
#include "AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace keltor::test {
namespace {

thread_local bool counting = false;
thread_local int64_t allocations = 0;

// A zero size is raised to 1, because malloc(0) may return null, which the throwing operators
// would turn into bad_alloc.
void* allocate(std::size_t size, std::size_t alignment)
{
    if (counting) {
        ++allocations;
    }
    if (size == 0) {
        size = 1;
    }
    if (alignment <= alignof(std::max_align_t)) {
        return std::malloc(size);
    }
    // aligned_alloc needs a size that is a multiple of the alignment: 100 bytes at alignment 64
    // become 128.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

} // namespace

// The count is reset before the work and counting stops after it. A nested call therefore resets
// the outer count and switches counting off when it returns.
int64_t allocationsDuring(const std::function<void()>& work)
{
    allocations = 0;
    counting = true;
    work();
    counting = false;
    return allocations;
}

} // namespace keltor::test

void* operator new(std::size_t size)
{
    // A null result becomes bad_alloc, as the throwing forms require; the nothrow forms below
    // return null instead.
    if (void* memory = keltor::test::allocate(size, alignof(std::max_align_t))) {
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    if (void* memory = keltor::test::allocate(size, static_cast<std::size_t>(alignment))) {
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return keltor::test::allocate(size, alignof(std::max_align_t));
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return keltor::test::allocate(size, alignof(std::max_align_t));
}

// free matches every form, since allocate obtains all blocks from malloc or aligned_alloc.
void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
