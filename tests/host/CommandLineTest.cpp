// keltor-host as a user runs it.
#include "LoadedBundle.h"
#include "ProcessRunner.h"

#include "host/PluginInstance.h"
#include "src/entry/Version.h"

#include <sstream>

namespace keltor::host {
namespace {

CommandResult runTool(const std::string& arguments)
{
    // Only the tool path is quoted here, so callers must quote any path inside arguments
    // themselves; the shell splits the rest.
    return runCommand(shellQuoted(KELTOR_HOST_TOOL) + " " + arguments);
}

TEST(CommandLine, InfoPrintsTheFactoryAndBothClasses)
{
    const CommandResult result = runTool("info " + shellQuoted(KELTOR_BUNDLE_PATH));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The expected text is the whole report for the built bundle: the factory record, then class 0
    // (the processor) and class 1 (the controller). The URL and email come from the Version.h
    // constants, so the test follows them when they change.
    const std::string expected = std::string("Factory\n"
                                             "  vendor: \"Pellmoor\"\n"
                                             "  url: \"") + kVendorUrl + "\"\n"
        + "  email: \"" + kVendorEmail + "\"\n"
        + "  flags: 16 (kUnicode)\n"
          "Class 0\n"
          "  class id: 5BCB3B8F24274B738E7BEA618C8EAC9A\n"
          "  category: \"Audio Module Class\"\n"
          "  name: \"Keltor (SSE)\"\n"
          "  unicode name: \"Keltor (SSE)\"\n"
          "  cardinality: 2147483647 (kManyInstances)\n"
          "  class flags: 1 (kDistributable)\n"
          "  subcategories: \"Fx|Distortion\"\n"
          "  vendor: \"\"\n"
          "  version: \"1.0.3.11\"\n"
          "  SDK version: \"VST 3.8.0\"\n"
          "Class 1\n"
          "  class id: 7817293518044B0788A8A1F2AC315988\n"
          "  category: \"Component Controller Class\"\n"
          "  name: \"Keltor (SSE)Controller\"\n"
          "  unicode name: \"Keltor (SSE)Controller\"\n"
          "  cardinality: 2147483647 (kManyInstances)\n"
          "  class flags: 0\n"
          "  subcategories: \"\"\n"
          "  vendor: \"\"\n"
          "  version: \"1.0.3.11\"\n"
          "  SDK version: \"VST 3.8.0\"\n";
    // Only the start of the output is compared, because the parameter section follows the class
    // records.
    EXPECT_EQ(result.output.substr(0, expected.size()), expected);
}

TEST(CommandLine, InfoListsEveryParameterTheControllerRegisters)
{
    // The count comes from creating an instance in this process and asking its controller. The
    // test therefore follows whatever the controller registers instead of a fixed number.
    auto module = loadKeltorBundle();
    ASSERT_TRUE(module);
    std::string error;
    auto instance = PluginInstance::create(*module, error);
    ASSERT_TRUE(instance) << error;
    const int count = instance->controller()->getParameterCount();

    const CommandResult result = runTool("info " + shellQuoted(KELTOR_BUNDLE_PATH));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The header sits on its own line; with 12 parameters it reads "\nParameters: 12\n".
    const std::string header = "\nParameters: " + std::to_string(count) + "\n";
    const size_t start = result.output.find(header);
    // With no parameters the tool prints no section at all, so the test checks instead that
    // "Parameters:" never appears.
    if (count == 0) {
        EXPECT_EQ(result.output.find("Parameters:"), std::string::npos) << result.output;
        return;
    }
    ASSERT_NE(start, std::string::npos) << result.output;
    std::istringstream lines(result.output.substr(start + header.size()));
    int listed = 0;
    // Counts the consecutive lines right after the header that begin with "  id="; rfind(..., 0)
    // == 0 is a prefix test. The first other line, or the end of the output, stops the count.
    for (std::string line; std::getline(lines, line) && line.rfind("  id=", 0) == 0;)
        ++listed;
    EXPECT_EQ(listed, count);
}

// Holds the arguments as typed, the exit code expected, and a piece of text that must appear
// somewhere in the output.
struct FailingRun {
    const char* arguments;
    int exitCode;
    const char* message;
};

void PrintTo(const FailingRun& run, std::ostream* out)
{
    *out << "keltor-host " << run.arguments;
}

class CommandLineFailure : public ::testing::TestWithParam<FailingRun> {};

TEST_P(CommandLineFailure, ExplainsAndExitsNonZero)
{
    const FailingRun& run = GetParam();
    const CommandResult result = runTool(run.arguments);
    EXPECT_EQ(result.exitCode, run.exitCode) << result.output;
    EXPECT_NE(result.output.find(run.message), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CommandLineFailure,
    ::testing::Values(FailingRun {"", 2, "usage: keltor-host COMMAND"},
                      FailingRun {"info", 2, "info BUNDLE"},
                      FailingRun {"unknown x", 2, "usage: keltor-host COMMAND"},
                      FailingRun {"info /nonexistent/Keltor.vst3", 1,
                                  "keltor-host: not a bundle folder: /nonexistent/Keltor.vst3"},
                      FailingRun {"info " KELTOR_FAKE_BUNDLES "/NoComponent.vst3", 1,
                                  "keltor-host: cannot set up an instance: creating the component failed"}));

TEST(CommandLine, HelpGoesToStandardOutputAndSucceeds)
{
    const CommandResult result = runTool("--help");
    // Asking for help exits with 0, while the same usage text printed for a bad command comes with
    // exit code 2.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("info BUNDLE"), std::string::npos) << result.output;
}

} // namespace
} // namespace keltor::host
