// WAV files written and read back in each sample format.
#include "host/render/WavFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace keltor::host {
namespace {

struct FormatCase {
    WavSampleFormat format;
    double tolerance;
};

// PrintTo lets gtest name each parameter as float, pcm24 or pcm16 in its messages instead of
// printing raw bytes.
void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << (c.format == WavSampleFormat::Float32 ? "float" : c.format == WavSampleFormat::Pcm24 ? "pcm24" : "pcm16");
}

class WavFileTest : public ::testing::TestWithParam<FormatCase> {
protected:
    // The path includes gtest's random seed and the format number, so each format instance writes
    // its own file. TearDown deletes it.
    std::string path = (std::filesystem::temp_directory_path()
                        / ("keltor-wav-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                           + std::to_string(static_cast<int>(GetParam().format)) + ".wav"))
                           .string();
    void TearDown() override { std::filesystem::remove(path); }
};

TEST_P(WavFileTest, WritesAndReadsBackEveryChannel)
{
    AudioBuffer written;
    written.sampleRate = 96000;
    written.channels.assign(2, std::vector<double>(1000));
    for (size_t i = 0; i < 1000; ++i) {
        written.channels[0][i] = 0.9 * std::sin(0.01 * static_cast<double>(i));
        // Channel 0 is a slow sine with a peak of 0.9, and channel 1 a ramp from -0.5 to just
        // under 0.5, so both stay within full scale.
        written.channels[1][i] = -0.5 + static_cast<double>(i) / 1000.0;
    }
    std::string error;
    ASSERT_TRUE(writeWav(path, written, GetParam().format, error)) << error;

    AudioBuffer read;
    ASSERT_TRUE(readWav(path, read, error)) << error;
    EXPECT_EQ(read.sampleRate, 96000);
    ASSERT_EQ(read.channels.size(), 2u);
    ASSERT_EQ(read.frames(), 1000u);
    for (size_t channel = 0; channel < 2; ++channel) {
        for (size_t i = 0; i < 1000; ++i) {
            // The tolerance depends on the format. It is 1e-7 for float and 2e-7 for 24-bit, about
            // two 24-bit steps (1/8388608 ≈ 1.19e-7). For 16-bit it is 5e-5, under two 16-bit
            // steps (1/32768 ≈ 3.05e-5).
            ASSERT_NEAR(read.channels[channel][i], written.channels[channel][i], GetParam().tolerance);
        }
    }
}

TEST_P(WavFileTest, IntegerFormatsClipInsteadOfWrapping)
{
    AudioBuffer loud;
    loud.sampleRate = 48000;
    loud.channels.assign(1, std::vector<double> {1.5, -1.5, 0.25});
    std::string error;
    ASSERT_TRUE(writeWav(path, loud, GetParam().format, error)) << error;
    AudioBuffer read;
    ASSERT_TRUE(readWav(path, read, error)) << error;
    // Float keeps 1.5 as written. The integer formats must clip ±1.5 to near full scale of the
    // same sign rather than wrap to the opposite sign.
    if (GetParam().format == WavSampleFormat::Float32) {
        EXPECT_EQ(read.channels[0][0], 1.5);
    } else {
        EXPECT_GT(read.channels[0][0], 0.99);
        EXPECT_LT(read.channels[0][1], -0.99);
    }
    EXPECT_NEAR(read.channels[0][2], 0.25, GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, WavFileTest,
                         ::testing::Values(FormatCase {WavSampleFormat::Float32, 1e-7},
                                           FormatCase {WavSampleFormat::Pcm24, 2e-7},
                                           FormatCase {WavSampleFormat::Pcm16, 5e-5}));

TEST(WavFile, ReportsAFileThatCannotBeRead)
{
    AudioBuffer audio;
    std::string error;
    // A failed read must name the path in its error.
    EXPECT_FALSE(readWav("/nonexistent/keltor.wav", audio, error));
    EXPECT_NE(error.find("/nonexistent/keltor.wav"), std::string::npos);
}

} // namespace
} // namespace keltor::host
