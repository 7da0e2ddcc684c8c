// Turns "--param NAME=VALUE" into a parameter id and normalized value, asking
// the plug-in's controller: NAME is a parameter's title or id number, VALUE is
// read by the controller as it shows values (a number in the parameter's units
// or a list entry), or is a normalized value 0..1.
#pragma once

#include "host/render/RenderOptions.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <optional>
#include <string>

namespace keltor::host {

struct ParameterAssignment {
    Steinberg::Vst::ParamID id = 0;
    Steinberg::Vst::ParamValue normalized = 0.0;
};

// Nothing, with the reason in `error`, for an unknown parameter or a value the
// parameter cannot take.
std::optional<ParameterAssignment> resolveParameter(Steinberg::Vst::IEditController& controller,
                                                    const ParameterSetting& setting, std::string& error);

} // namespace keltor::host
