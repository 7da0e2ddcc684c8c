// The render command line: options in either form, anywhere among the
// positional arguments, and the mistakes it refuses.
#include "host/render/RenderOptions.h"

#include <gtest/gtest.h>

namespace keltor::host {
namespace {

// Options come as "--name value" or "--name=value" and may sit before, between or after the
// positional arguments, which keep their order. The 3 is the number of positional arguments
// expected.
TEST(RenderOptions, ReadsEveryOption)
{
    std::string error;
    const std::optional<RenderOptions> options = parseRenderOptions(
        {"--rate", "96000", "bundle", "--block=441", "in.wav", "--precision", "64", "--input", "mono", "--output=mono",
         "--param", "Ch.Mode=Jump", "--param-normalized", "7=0.25", "--preset", "4", "--load-state", "a.bin",
         "--save-state", "b.bin", "--tail", "1.5", "--format", "pcm24", "--no-latency-compensation", "--quiet",
         "--set-up-while-active", "out.wav"},
        3, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->positional, (std::vector<std::string> {"bundle", "in.wav", "out.wav"}));
    EXPECT_EQ(options->sampleRate, 96000);
    EXPECT_EQ(options->blocks.maximum(), 441);
    EXPECT_TRUE(options->doublePrecision);
    EXPECT_EQ(options->inputChannels, 1);
    EXPECT_EQ(options->outputChannels, 1);
    // Each --param or --param-normalized adds one entry, in command-line order. The text before
    // '=' is the parameter and the text after it is kept as the value.
    ASSERT_EQ(options->parameters.size(), 2u);
    EXPECT_EQ(options->parameters[0].parameter, "Ch.Mode");
    EXPECT_EQ(options->parameters[0].value, "Jump");
    EXPECT_FALSE(options->parameters[0].normalized);
    EXPECT_EQ(options->parameters[1].parameter, "7");
    EXPECT_TRUE(options->parameters[1].normalized);
    EXPECT_EQ(options->preset, 4);
    EXPECT_EQ(options->loadState, "a.bin");
    EXPECT_EQ(options->saveState, "b.bin");
    EXPECT_EQ(options->tailSeconds, 1.5);
    EXPECT_EQ(options->format, WavSampleFormat::Pcm24);
    EXPECT_FALSE(options->compensateLatency);
    EXPECT_TRUE(options->quiet);
    EXPECT_TRUE(options->setUpWhileActive);
}

TEST(RenderOptions, DefaultsFollowTheFile)
{
    std::string error;
    // With no options, sampleRate and inputChannels have no value and follow the input file.
    // Output is stereo, blocks are 512 long, and latency compensation is on.
    const std::optional<RenderOptions> options = parseRenderOptions({"bundle", "in.wav", "out.wav"}, 3, error);
    ASSERT_TRUE(options) << error;
    EXPECT_FALSE(options->sampleRate);
    EXPECT_EQ(options->blocks.maximum(), 512);
    EXPECT_FALSE(options->doublePrecision);
    EXPECT_FALSE(options->inputChannels);
    EXPECT_EQ(options->outputChannels, 2);
    EXPECT_TRUE(options->compensateLatency);
    EXPECT_FALSE(options->setUpWhileActive);
}

struct BadCommandLine {
    std::vector<std::string> arguments;
    const char* error;
};

TEST(RenderOptions, RefusesCommandLinesThatDoNotFit)
{
    // Each case must fail with the quoted phrase in its error. The cases cover a positional count
    // off by one, an unknown option, a missing value, an unreadable or out-of-range value, a
    // --param without '=' or without a name, preset 24, a negative tail and a block length of 0.
    const BadCommandLine cases[] = {
        {{"bundle", "in.wav"}, "expected 3 arguments"},
        {{"bundle", "in.wav", "out.wav", "extra"}, "expected 3 arguments"},
        {{"bundle", "in.wav", "out.wav", "--speed", "2"}, "unknown option --speed"},
        {{"bundle", "in.wav", "out.wav", "--rate"}, "--rate needs a value"},
        {{"bundle", "in.wav", "out.wav", "--rate", "fast"}, "invalid value for --rate"},
        {{"bundle", "in.wav", "out.wav", "--precision", "16"}, "invalid value for --precision"},
        {{"bundle", "in.wav", "out.wav", "--input", "quad"}, "invalid value for --input"},
        {{"bundle", "in.wav", "out.wav", "--param", "Bass"}, "invalid value for --param"},
        {{"bundle", "in.wav", "out.wav", "--param", "=3"}, "invalid value for --param"},
        {{"bundle", "in.wav", "out.wav", "--preset", "24"}, "invalid value for --preset"},
        {{"bundle", "in.wav", "out.wav", "--tail", "-1"}, "invalid value for --tail"},
        {{"bundle", "in.wav", "out.wav", "--block", "0"}, "invalid value for --block"},
        {{"bundle", "in.wav", "out.wav", "--format", "mp3"}, "invalid value for --format"},
    };
    for (const BadCommandLine& c : cases) {
        // A fresh string for each case keeps one case's message from matching another's.
        std::string error;
        EXPECT_FALSE(parseRenderOptions(c.arguments, 3, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

} // namespace
} // namespace keltor::host
