// Loads the built Keltor bundle through the test host for a test.
#pragma once

#include "host/BundleModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace keltor::host {

inline std::unique_ptr<BundleModule> loadKeltorBundle()
{
    std::string error;
    auto module = BundleModule::load(KELTOR_BUNDLE_PATH, error);
    EXPECT_TRUE(module) << error;
    return module;
}

class LoadedBundleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        module = loadKeltorBundle();
        ASSERT_TRUE(module);
    }

    std::unique_ptr<BundleModule> module;
};

} // namespace keltor::host
