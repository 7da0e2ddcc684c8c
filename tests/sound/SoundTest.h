// Test fixtures for the amplifier heard through the built bundle: each test loads
// the bundle afresh, as a DAW loads a plug-in for a new project.
#pragma once

#include "host/BundleModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace keltor::test {

template <typename Base>
class WithBundle : public Base {
protected:
    void SetUp() override
    {
        std::string error;
        module = host::BundleModule::load(KELTOR_BUNDLE_PATH, error);
        ASSERT_TRUE(module) << error;
    }

    void TearDown() override { module.reset(); }

    std::unique_ptr<host::BundleModule> module;
};

using SoundTest = WithBundle<::testing::Test>;
template <typename Parameter>
using SoundTestWithParam = WithBundle<::testing::TestWithParam<Parameter>>;

} // namespace keltor::test
