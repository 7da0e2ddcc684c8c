// A test fixture holding the controller loaded from the built bundle, as a host has it.
#pragma once

#include "ControllerHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace keltor::test {

class BundleControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        harness = ControllerHarness::fromBundle(error);
        ASSERT_TRUE(harness) << error;
    }

    Steinberg::Vst::IEditController& controller() { return harness->controller(); }

    std::unique_ptr<ControllerHarness> harness;
};

} // namespace keltor::test
