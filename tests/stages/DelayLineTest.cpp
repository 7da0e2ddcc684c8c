// The ring buffer of the room and the spread: power-of-two sizing, the backwards write
// index, the fade-in after a reset and when the array is kept.
#include "StageTestSupport.h"

#include "dsp/stages/DelayLine.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace keltor::test {
namespace {

template <typename T>
class DelayLineTest : public ::testing::Test {};

TYPED_TEST_SUITE(DelayLineTest, SampleTypes);

TYPED_TEST(DelayLineTest, RingIsThePowerOfTwoAtOrAboveTheLongestDelay)
{
    using T = TypeParam;
    struct Case {
        double samples;
        uint64_t ring;
    };
    const Case cases[] = {{0.0, 2}, {1.0, 2}, {2.0, 2}, {3.0, 4}, {4.0, 4}, {5.0, 8}, {1024.0, 1024}, {1025.0, 2048}};
    for (const Case& c : cases) {
        DelayLine<T, 1> line(static_cast<T>(c.samples / 1000.0));
        line.allocate(T(1000));
        EXPECT_EQ(line.length, c.ring) << c.samples;
        EXPECT_EQ(line.mask, static_cast<uint32_t>(c.ring - 1)) << c.samples;
        EXPECT_EQ(line.bufferLength, c.ring) << c.samples;
    }
}

TYPED_TEST(DelayLineTest, ReadsWhatWasWrittenThatManySamplesAgo)
{
    using T = TypeParam;
    DelayLine<T, 4> line(T(0.01));
    line.allocate(T(1000)); // 10 samples: a ring of 16 frames of 4 lines
    for (int32_t n = 0; n < 40; ++n) {
        const std::array<T, 4> frame{T(n), T(100 + n), T(200 + n), T(300 + n)};
        line.write(frame.data());
        for (uint32_t delay = 1; delay <= 16 && delay <= static_cast<uint32_t>(n + 1); ++delay) {
            for (std::size_t k = 0; k < 4; ++k) {
                ASSERT_EQ(line.read(delay, k), T(100 * static_cast<int32_t>(k) + n + 1 - static_cast<int32_t>(delay)));
            }
        }
    }
}

TYPED_TEST(DelayLineTest, TapsFadeInOnceEveryTapReadsNewData)
{
    using T = TypeParam;
    DelayLine<T, 1> line(T(0.02));
    line.allocate(T(48000)); // fade-in 96 samples, ring 1024
    const T reach = T(500);
    for (int32_t written = 0; written < 700; ++written) {
        const double expected = written <= 500 ? 0.0 : std::min(1.0, (written - 500) / 96.0);
        ASSERT_NEAR(static_cast<double>(line.fadeInGain(reach)), expected, 1e-6) << written;
        line.write(T(1));
    }
    // The fill count stops at max(ring, longest delay + fade-in): max(1024, 960 + 96).
    for (int32_t n = 0; n < 2000; ++n) {
        line.write(T(1));
    }
    EXPECT_EQ(line.fillCount, T(1056));
    line.reset();
    EXPECT_EQ(line.fadeInGain(reach), T(0));
    EXPECT_EQ(line.read(5, 0), T(1)); // the old contents stay, muted by the fade-in
}

TYPED_TEST(DelayLineTest, KeepsItsArrayWhileTheRingLengthStays)
{
    using T = TypeParam;
    DelayLine<T, 8> line(T(0.03985));
    line.allocate(T(44100));
    const T* first = line.buffer.get();
    const std::array<T, 8> frame{T(1), T(2), T(3), T(4), T(5), T(6), T(7), T(8)};
    line.write(frame.data());
    line.allocate(T(48000));
    EXPECT_EQ(line.buffer.get(), first);
    EXPECT_EQ(line.length, 2048U);
    EXPECT_EQ(line.writeIndex, line.mask); // not rewound by a kept array
    line.allocate(T(96000));
    EXPECT_EQ(line.length, 4096U);
    EXPECT_EQ(line.writeIndex, 0U);
    EXPECT_EQ(line.fillCount, T(0));
    for (uint64_t i = 0; i < line.bufferLength; ++i) {
        ASSERT_EQ(line.buffer[i], T(0));
    }
}

} // namespace
} // namespace keltor::test
