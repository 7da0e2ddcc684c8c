// `keltor-host render` and `keltor-host demo` run on the built bundle as a user
// runs them: what they write, what they print, and what they refuse.
#include "host/render/LevelSummary.h"
#include "host/render/WavFile.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace keltor::host {
namespace {

// exitCode stays -1 when the pipe cannot be opened or the process did not exit normally.
struct CommandResult {
    int exitCode = -1;
    std::string output;
};

CommandResult runHost(const std::string& arguments)
{
    CommandResult result;
    // Runs the built host tool through the shell with stderr folded into stdout, so messages on
    // either stream land in output. The tool path is single-quoted here; callers quote their own
    // file arguments.
    const std::string command = std::string("'") + KELTOR_HOST_TOOL + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return result;
    }
    std::array<char, 4096> buffer {};
    size_t count = 0;
    // Reads until end of stream, so output holds everything the process wrote.
    while ((count = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.output.append(buffer.data(), count);
    }
    // pclose waits for the process and returns its wait status. WEXITSTATUS is only meaningful
    // when WIFEXITED holds.
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

class RenderCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own folder, named by process id and test name, so no two tests share
        // files. TearDown removes the folder with everything in it.
        folder = std::filesystem::temp_directory_path()
                 / ("keltor-render-" + std::to_string(getpid()) + "-"
                    + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string file(const std::string& name) const { return (folder / name).string(); }

    // A stereo test signal: a chord of two tones, `seconds` long.
    std::string writeInput(const std::string& name, int rate, double seconds, size_t channels = 2)
    {
        AudioBuffer audio;
        audio.sampleRate = rate;
        // The frame count is seconds × rate, truncated; for example, 0.25 s at 48000 Hz is 12000
        // frames.
        audio.channels.assign(channels, std::vector<double>(static_cast<size_t>(seconds * rate)));
        for (size_t c = 0; c < channels; ++c) {
            for (size_t i = 0; i < audio.frames(); ++i) {
                const double t = static_cast<double>(i) / rate;
                // The second tone is 330 Hz plus the channel index, so the channels differ
                // slightly. The two amplitudes keep the peak under 0.4.
                audio.channels[c][i] = 0.3 * std::sin(2 * M_PI * 220.0 * t + 0.25) + 0.1 * std::sin(2 * M_PI * (330.0 + c) * t);
            }
        }
        std::string error;
        // Written as 32-bit float, so the input adds no integer quantisation.
        EXPECT_TRUE(writeWav(file(name), audio, WavSampleFormat::Float32, error)) << error;
        return file(name);
    }

    AudioBuffer read(const std::string& path)
    {
        AudioBuffer audio;
        std::string error;
        // A failed read is recorded as a test failure, but the function still returns the buffer
        // as it stands.
        EXPECT_TRUE(readWav(path, audio, error)) << error;
        return audio;
    }

    CommandResult render(const std::string& input, const std::string& output, const std::string& options = "")
    {
        // KELTOR_BUNDLE_PATH is a string literal, joined at compile time with its neighbouring
        // literals. The options are appended unquoted, so the shell splits them into separate
        // arguments.
        return runHost("render '" KELTOR_BUNDLE_PATH "' '" + input + "' '" + output + "' " + options);
    }

    std::filesystem::path folder;
};

// Only the channels and frames that both buffers have are compared, so differences in length or
// channel count do not show up here.
double largestDifference(const AudioBuffer& a, const AudioBuffer& b)
{
    double difference = 0.0;
    for (size_t c = 0; c < std::min(a.channels.size(), b.channels.size()); ++c) {
        for (size_t i = 0; i < std::min(a.frames(), b.frames()); ++i) {
            difference = std::max(difference, std::abs(a.channels[c][i] - b.channels[c][i]));
        }
    }
    return difference;
}

TEST_F(RenderCommandTest, RendersAFileAndSaysWhatItWrote)
{
    const std::string input = writeInput("in.wav", 48000, 1.0);
    // The 1 s input plus a 0.5 s tail at 48000 Hz gives 72000 frames.
    const CommandResult result = render(input, file("out.wav"), "--tail 0.5");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const AudioBuffer output = read(file("out.wav"));
    EXPECT_EQ(output.sampleRate, 48000);
    EXPECT_EQ(output.channels.size(), 2u);
    EXPECT_EQ(output.frames(), 72000u);
    EXPECT_NE(result.output.find("wrote " + file("out.wav")), std::string::npos) << result.output;
    // The level line the tool prints must match the one computed from the file it wrote.
    EXPECT_NE(result.output.find(LevelSummary::of(output).describe()), std::string::npos) << result.output;
    EXPECT_GT(LevelSummary::of(output).peak, 0.0);
}

TEST_F(RenderCommandTest, BypassedRenderGivesTheInputBackSampleForSample)
{
    const std::string input = writeInput("in.wav", 44100, 0.5);
    // With Bypass on and block lengths cycling through 1, 100 and 333, the output must equal the
    // input exactly; any difference fails.
    ASSERT_EQ(render(input, file("out.wav"), "--param Bypass=1 --block 1,100,333").exitCode, 0);
    EXPECT_EQ(largestDifference(read(input), read(file("out.wav"))), 0.0);
}

TEST_F(RenderCommandTest, BlockLengthsAndSampleSizeDoNotChangeTheSound)
{
    const std::string input = writeInput("in.wav", 96000, 0.5);
    ASSERT_EQ(render(input, file("fixed.wav"), "--block 512").exitCode, 0);
    ASSERT_EQ(render(input, file("odd.wav"), "--block 441").exitCode, 0);
    ASSERT_EQ(render(input, file("random.wav"), "--block random:700").exitCode, 0);
    ASSERT_EQ(render(input, file("double.wav"), "--precision 64 --block 1,7,64").exitCode, 0);
    const AudioBuffer fixed = read(file("fixed.wav"));
    // The tolerances scale with the peak of the fixed-block render.
    const double tolerance = 1e-4 * LevelSummary::of(fixed).peak;
    EXPECT_LE(largestDifference(fixed, read(file("odd.wav"))), tolerance);
    EXPECT_LE(largestDifference(fixed, read(file("random.wav"))), tolerance);
    // The float engine computes in single precision: the same sound, not the same samples.
    EXPECT_LE(largestDifference(fixed, read(file("double.wav"))), 1e-2 * LevelSummary::of(fixed).peak);
}

TEST_F(RenderCommandTest, MonoAndStereoBuses)
{
    const std::string stereo = writeInput("stereo.wav", 48000, 0.25);
    const std::string mono = writeInput("mono.wav", 48000, 0.25, 1);
    const CommandResult monoIn = render(mono, file("a.wav"));
    ASSERT_EQ(monoIn.exitCode, 0) << monoIn.output;
    EXPECT_NE(monoIn.output.find("mono in, stereo out"), std::string::npos) << monoIn.output;
    // Given --input mono, the stereo file feeds a mono input bus. The written file has as many
    // channels as the output bus.
    const CommandResult monoOut = render(stereo, file("b.wav"), "--output mono --input mono");
    ASSERT_EQ(monoOut.exitCode, 0) << monoOut.output;
    EXPECT_NE(monoOut.output.find("mono in, mono out"), std::string::npos) << monoOut.output;
    EXPECT_EQ(read(file("b.wav")).channels.size(), 1u);
}

std::vector<char> fileBytes(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    // The extra parentheses keep the declaration from being read as a function declaration.
    return std::vector<char>((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

TEST_F(RenderCommandTest, SettingsReachTheStateAndAStateReplaysThem)
{
    const std::string input = writeInput("in.wav", 48000, 2.0);
    // Options after --preset override what the preset set, as item 12 shows. "7=-6" names a
    // parameter by its id with a plain value, and Ambience is set normalized.
    const CommandResult first =
        render(input, file("a.wav"), "--preset 4 --param Ch.Mode=Cascade --param 7=-6 --param-normalized Ambience=0.5"
                                     " --save-state '" + file("state.bin") + "'");
    ASSERT_EQ(first.exitCode, 0) << first.output;

    const std::vector<char> bytes = fileBytes(file("state.bin"));
    // The 704 bytes are 88 items of 8 bytes each, and each item is read by its id as a double.
    ASSERT_EQ(bytes.size(), 704u);
    const auto item = [&](size_t id) {
        uint64_t bits = 0;
        // The byte at the highest offset is shifted in first and so ends up most significant. The
        // item is therefore read as little-endian whatever the machine's own byte order.
        for (int byte = 7; byte >= 0; --byte) {
            bits = (bits << 8) | static_cast<uint8_t>(bytes[id * 8 + static_cast<size_t>(byte)]);
        }
        return std::bit_cast<double>(bits);
    };
    EXPECT_EQ(item(12), 6.0);  // Ch.Mode "Cascade", over the preset's value
    EXPECT_EQ(item(7), -6.0);  // Output
    EXPECT_EQ(item(11), 5.0);  // Ambience, normalized 0.5 of 0..10
    EXPECT_EQ(item(26), 1.0);  // Presence Type of preset 4

    const CommandResult second = render(input, file("b.wav"),
                                        "--load-state '" + file("state.bin") + "' --save-state '" + file("again.bin") + "'");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    // Loading a saved state and saving it again must give the same bytes.
    EXPECT_EQ(fileBytes(file("again.bin")), bytes);

    // Settings that arrived by another road settle from another start; once the
    // circuit has settled the two play the same.
    AudioBuffer a = read(file("a.wav"));
    AudioBuffer b = read(file("b.wav"));
    for (AudioBuffer* audio : {&a, &b}) {
        for (std::vector<double>& channel : audio->channels) {
            // The first 72000 frames (1.5 s at 48000 Hz) are dropped, so 0.5 s of the 2 s input is
            // compared.
            channel.erase(channel.begin(), channel.begin() + 72000);
        }
    }
    EXPECT_LE(largestDifference(a, b), 1e-3 * LevelSummary::of(a).peak);
}

// Qtractor loads a session as state, activation, processing on, then the set-up: the
// plug-in plays such a session sample for sample as in the usual order.
TEST_F(RenderCommandTest, ASessionSetUpWhileActiveSoundsAsInTheUsualOrder)
{
    const std::string input = writeInput("in.wav", 48000, 1.0);
    // Up Sampling "88.2/96kHz", Ch.Mode "Ch.1 High", TREBLE 8, SRC Phase "Linear Phase".
    const std::string session = file("session.bin");
    // This render only saves the session state that both renders below load.
    const CommandResult saved = render(input, file("first.wav"),
                                       "--param-normalized 4=0.3333333333333333 --param-normalized 12=0 --param 17=8"
                                       " --param-normalized 85=1 --save-state '" + session + "'");
    ASSERT_EQ(saved.exitCode, 0) << saved.output;
    const std::string options = "--tail 0.5 --load-state '" + session + "'";
    // Each block pattern is rendered both in the usual order and with --set-up-while-active, and
    // the two outputs must match exactly.
    for (const std::string blocks : {" --block 256", " --block random:700"}) {
        SCOPED_TRACE(blocks);
        const CommandResult usual = render(input, file("usual.wav"), options + blocks);
        ASSERT_EQ(usual.exitCode, 0) << usual.output;
        const CommandResult lax =
            render(input, file("lax.wav"), "--set-up-while-active " + options + blocks);
        ASSERT_EQ(lax.exitCode, 0) << lax.output;
        const AudioBuffer expected = read(file("usual.wav"));
        // A non-silent usual render makes the exact match compare sound, not two silent files.
        ASSERT_GT(LevelSummary::of(expected).peak, 0.0);
        EXPECT_EQ(largestDifference(expected, read(file("lax.wav"))), 0.0);
    }
    // What the plug-in refuses, it refuses in this order too, and the host says so.
    const CommandResult odd = render(writeInput("odd.wav", 32000, 0.1), file("o.wav"), "--set-up-while-active");
    // Exit code 1 marks a refused input, state or parameter. Exit code 2 marks a command line the
    // host cannot read, as the table below shows.
    EXPECT_EQ(odd.exitCode, 1) << odd.output;
    EXPECT_NE(odd.output.find("refused to process 32-bit samples at 32000 Hz"), std::string::npos) << odd.output;
}

TEST_F(RenderCommandTest, RefusesWhatItCannotDoAndSaysWhy)
{
    const std::string input = writeInput("in.wav", 48000, 0.1);
    const std::string odd = writeInput("odd.wav", 32000, 0.1);
    // A 100-byte file of 'x' serves as a state the plug-in must refuse.
    std::ofstream(file("short.bin"), std::ios::binary) << std::string(100, 'x');
    struct Refusal {
        CommandResult result;
        int exitCode;
        const char* message;
    };
    // All eight commands run while the array is built, and all of them name the same output path.
    // No refused render may leave that file behind.
    const Refusal refusals[] = {
        {render(input, file("o.wav"), "--rate 44100"), 1, "is at 48000 Hz, not 44100 Hz; render does not resample"},
        {render(odd, file("o.wav")), 1, "refused to process 32-bit samples at 32000 Hz"},
        {render(file("missing.wav"), file("o.wav")), 1, "missing.wav"},
        {render(input, file("o.wav"), "--param Nothing=1"), 1, "no parameter \"Nothing\""},
        {render(input, file("o.wav"), "--param Ch.Mode=Loud"), 1, "is not a value of Ch.Mode"},
        {render(input, file("o.wav"), "--load-state '" + file("short.bin") + "'"), 1, "refused this state (100 bytes)"},
        {render(input, file("o.wav"), "--speed 2"), 2, "unknown option --speed"},
        {runHost("render '" KELTOR_BUNDLE_PATH "' '" + input + "'"), 2, "expected 3 arguments"},
    };
    for (const Refusal& refusal : refusals) {
        EXPECT_EQ(refusal.result.exitCode, refusal.exitCode) << refusal.result.output;
        EXPECT_NE(refusal.result.output.find(refusal.message), std::string::npos) << refusal.result.output;
    }
    EXPECT_FALSE(std::filesystem::exists(file("o.wav")));
}

TEST_F(RenderCommandTest, ReportsProgressOnLongFilesUnlessQuiet)
{
    // An 11 s mono file at 44100 Hz must print progress at 50% and 100% unless --quiet is given. A
    // 1 s file prints none even without --quiet.
    const std::string input = writeInput("long.wav", 44100, 11.0, 1);
    const CommandResult loud = render(input, file("a.wav"), "--block 4096");
    ASSERT_EQ(loud.exitCode, 0) << loud.output;
    EXPECT_NE(loud.output.find("render: 50%"), std::string::npos) << loud.output;
    EXPECT_NE(loud.output.find("render: 100%"), std::string::npos) << loud.output;
    const CommandResult quiet = render(input, file("b.wav"), "--block 4096 --quiet");
    ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("render:"), std::string::npos) << quiet.output;

    const std::string shortInput = writeInput("short.wav", 44100, 1.0, 1);
    EXPECT_EQ(render(shortInput, file("c.wav")).output.find("render:"), std::string::npos);
}

TEST_F(RenderCommandTest, DemoRendersTheBuiltInPhraseAndPrintsItsLevels)
{
    // demo takes only the bundle and an output path.
    const CommandResult result = runHost("demo '" KELTOR_BUNDLE_PATH "' '" + file("demo.wav") + "'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const AudioBuffer demo = read(file("demo.wav"));
    EXPECT_EQ(demo.sampleRate, 48000);
    EXPECT_EQ(demo.frames(), 264000u); // 4.5 s phrase and 1 s tail
    EXPECT_NE(result.output.find("wrote " + file("demo.wav")), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(LevelSummary::of(demo).describe()), std::string::npos) << result.output;
    EXPECT_GT(LevelSummary::of(demo).rms, 0.0);
}

} // namespace
} // namespace keltor::host
