// What a host asks a controller, returned as plain C++ values for assertions.
#pragma once

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <optional>
#include <string>
#include <vector>

namespace keltor::test {

std::vector<Steinberg::Vst::ParameterInfo> parameterInfos(Steinberg::Vst::IEditController& controller);

std::string utf8(const Steinberg::Vst::TChar* text);

// The value text of `id` at `normalized`; nothing when the controller refuses.
std::optional<std::string> valueText(Steinberg::Vst::IEditController& controller, Steinberg::Vst::ParamID id,
                                     double normalized);

// The normalized value the controller reads from typed `text`; nothing when refused.
std::optional<double> valueFromText(Steinberg::Vst::IEditController& controller, Steinberg::Vst::ParamID id,
                                    const std::string& text);

// All normalized values of the registered ids, in registration order.
std::vector<double> currentValues(Steinberg::Vst::IEditController& controller);

} // namespace keltor::test
