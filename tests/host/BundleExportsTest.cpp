// The bundle's binary exports the three entry points and nothing else.
#include "ProcessRunner.h"

#include "host/BundleModule.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace keltor::host {
namespace {

// Names of the defined dynamic symbols, version suffixes stripped. Absolute
// symbols ('A') are version nodes of a version script, not code or data.
std::set<std::string> exportedSymbols(const std::string& output)
{
    std::set<std::string> names;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string address;
        std::string type;
        std::string name;
        if (!(fields >> address >> type >> name) || type == "A")
            continue;
        names.insert(name.substr(0, name.find('@')));
    }
    return names;
}

TEST(BundleExports, OnlyTheEntryPointsAreVisible)
{
    const std::string binary = BundleModule::binaryPathOf(KELTOR_BUNDLE_PATH);
    const CommandResult nm = runCommand(std::string(KELTOR_NM) + " -D --defined-only " + shellQuoted(binary));
    ASSERT_EQ(nm.exitCode, 0) << nm.output;
    const std::set<std::string> expected = {"GetPluginFactory", "ModuleEntry", "ModuleExit"};
    EXPECT_EQ(exportedSymbols(nm.output), expected) << nm.output;
}

} // namespace
} // namespace keltor::host
