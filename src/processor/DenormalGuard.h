// Flushes denormal results to zero while an object of this class lives and puts
// the previous flush-to-zero mode back when it goes, on every way out of the
// scope. Only the flush-to-zero bit is touched: denormals-are-zero, rounding and
// the exception flags and masks stay as the host left them.
#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace keltor {

class DenormalGuard {
public:
#if defined(__SSE__) || defined(__x86_64__)
    DenormalGuard() noexcept
        : previousFlushToZero(_mm_getcsr() & kFlushToZero)
    {
        _mm_setcsr(_mm_getcsr() | kFlushToZero);
    }

    ~DenormalGuard() { _mm_setcsr((_mm_getcsr() & ~kFlushToZero) | previousFlushToZero); }
#else
    // Processors without a flush-to-zero mode run the chain with denormals.
    DenormalGuard() noexcept = default;
#endif

    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
#if defined(__SSE__) || defined(__x86_64__)
    static constexpr unsigned int kFlushToZero = 0x8000; // MXCSR bit 15
    unsigned int previousFlushToZero;
#endif
};

} // namespace keltor
