// Flush-to-zero around a block: on inside, the host's mode back afterwards, on
// every way out; the rest of the floating-point control word is left alone.
#include "processor/DenormalGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <xmmintrin.h>

namespace keltor {
namespace {

constexpr unsigned int kFlushToZero = 0x8000;
constexpr unsigned int kDenormalsAreZero = 0x0040;

class DenormalGuardTest : public ::testing::TestWithParam<unsigned int> {
protected:
    // Both bits are cleared first and then set from the parameter, so each of the four host modes
    // is tested while the rest of the control word stays as it was.
    void SetUp() override
    {
        saved = _mm_getcsr();
        _mm_setcsr((saved & ~(kFlushToZero | kDenormalsAreZero)) | GetParam());
    }
    // The whole saved word is restored, so one case's mode never leaks into the next.
    void TearDown() override { _mm_setcsr(saved); }

    unsigned int saved = 0;
};

TEST_P(DenormalGuardTest, FlushesInsideAndRestoresTheHostsMode)
{
    const unsigned int before = _mm_getcsr();
    {
        const DenormalGuard guard;
        EXPECT_NE(_mm_getcsr() & kFlushToZero, 0u);
        // The guard sets only flush-to-zero; denormals-are-zero must stay as the host had it.
        EXPECT_EQ(_mm_getcsr() & kDenormalsAreZero, before & kDenormalsAreZero);
        // volatile stops the compiler from folding the multiply, so it runs under the live MXCSR;
        // 1e-38 times 0.001 is about 1e-41, below the smallest normal float, so only flush-to-zero
        // turns it into 0.
        volatile float tiny = 1e-38f;
        volatile float product = tiny * 0.001f;
        EXPECT_EQ(product, 0.0f);
    }
    EXPECT_EQ(_mm_getcsr() & (kFlushToZero | kDenormalsAreZero), before & (kFlushToZero | kDenormalsAreZero));
}

TEST_P(DenormalGuardTest, RestoresWhenTheScopeIsLeftByAnException)
{
    const unsigned int before = _mm_getcsr();
    EXPECT_THROW(
        {
            const DenormalGuard guard;
            throw std::runtime_error("leaving");
        },
        std::runtime_error);
    EXPECT_EQ(_mm_getcsr() & kFlushToZero, before & kFlushToZero);
}

INSTANTIATE_TEST_SUITE_P(HostModes, DenormalGuardTest,
                         ::testing::Values(0u, kFlushToZero, kDenormalsAreZero, kFlushToZero | kDenormalsAreZero));

} // namespace
} // namespace keltor
