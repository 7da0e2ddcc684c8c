// Loading bundles, and every way loading one can fail.
#include "LoadedBundle.h"

#include <dlfcn.h>

#include <filesystem>
#include <fstream>

namespace keltor::host {
namespace {

namespace fs = std::filesystem;

// Gives the path of a test bundle folder, with the .vst3 extension, inside the KELTOR_FAKE_BUNDLES
// folder fixed at build time.
std::string fakeBundle(const std::string& name)
{
    return std::string(KELTOR_FAKE_BUNDLES) + "/" + name + ".vst3";
}

bool isLoaded(const std::string& binaryPath)
{
    // RTLD_NOLOAD makes dlopen only find a binary that is already loaded, never load one. A found
    // handle carries an extra reference, so it is closed straight away to leave the load count
    // unchanged.
    void* handle = dlopen(binaryPath.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

TEST(BundleModule, BinaryLivesUnderContentsForThisArchitecture)
{
    // The binary lives at Contents/x86_64-linux/<stem>.so, with the stem taken from the folder
    // name. A trailing slash gives the same path.
    EXPECT_EQ(BundleModule::binaryPathOf("/a/Keltor.vst3"), "/a/Keltor.vst3/Contents/x86_64-linux/Keltor.so");
    EXPECT_EQ(BundleModule::binaryPathOf("/a/Keltor.vst3/"), "/a/Keltor.vst3/Contents/x86_64-linux/Keltor.so");
}

TEST(BundleModule, LoadsTheBuiltBundleAndKeepsOneFactory)
{
    auto module = loadKeltorBundle();
    ASSERT_TRUE(module);
    EXPECT_EQ(module->bundlePath(), KELTOR_BUNDLE_PATH);
    EXPECT_TRUE(isLoaded(module->binaryPath()));
    Steinberg::IPluginFactory* factory = module->factory();
    ASSERT_NE(factory, nullptr);
    // A second factory() call returns the same pointer, so the module keeps one factory and does
    // not create one per call.
    EXPECT_EQ(module->factory(), factory);
    // The built factory also answers the second and third factory interfaces.
    EXPECT_TRUE(module->factory2());
    EXPECT_TRUE(module->factory3());
}

struct LoadFailure {
    const char* bundle;   // under the fake bundles' folder
    const char* message;  // expected in the error
};

// Lets googletest name each parameter by its bundle folder in test names and failure output.
void PrintTo(const LoadFailure& failure, std::ostream* out)
{
    *out << failure.bundle;
}

class BundleModuleFailure : public ::testing::TestWithParam<LoadFailure> {};

TEST_P(BundleModuleFailure, IsReportedAndLeavesNothingLoaded)
{
    const LoadFailure& failure = GetParam();
    const std::string bundle = fakeBundle(failure.bundle);
    std::string error;
    // A failed load returns a false value and writes a message into error, which names the step
    // that failed.
    EXPECT_FALSE(BundleModule::load(bundle, error));
    EXPECT_NE(error.find(failure.message), std::string::npos) << error;
    // After any failure the binary must be gone from the process; isLoaded checks this without
    // loading it.
    EXPECT_FALSE(isLoaded(BundleModule::binaryPathOf(bundle)));
}

// Each fake bundle fails at a different step: no folder, a ModuleEntry that reports failure, and
// no GetPluginFactory export.
INSTANTIATE_TEST_SUITE_P(Steps, BundleModuleFailure,
                         ::testing::Values(LoadFailure {"Missing", "not a bundle folder"},
                                           LoadFailure {"EntryFails", "ModuleEntry of"},
                                           LoadFailure {"NoFactory", "does not export GetPluginFactory"}));

TEST(BundleModule, FolderWithoutBinaryOrWithABrokenOneIsRefused)
{
    const fs::path root = fs::path(::testing::TempDir()) / "keltor-host-bundles";
    const fs::path empty = root / "Empty.vst3";
    const fs::path broken = root / "Broken.vst3";
    // Empty.vst3 has no Contents at all. Broken.vst3 has the right layout but a text file in place
    // of the shared object, so it fails at dlopen rather than at the lookup.
    fs::create_directories(empty);
    fs::create_directories(broken / "Contents" / "x86_64-linux");
    std::ofstream(broken / "Contents" / "x86_64-linux" / "Broken.so") << "not a shared object";

    std::string error;
    EXPECT_FALSE(BundleModule::load(empty.string(), error));
    EXPECT_NE(error.find("bundle has no Linux binary"), std::string::npos) << error;
    EXPECT_FALSE(BundleModule::load(broken.string(), error));
    EXPECT_NE(error.find("cannot load"), std::string::npos) << error;
    // Removes the temporary tree so that a later run starts without either folder.
    fs::remove_all(root);
}

} // namespace
} // namespace keltor::host
