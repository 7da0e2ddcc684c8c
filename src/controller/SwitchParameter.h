// An on/off parameter with one step: plain 1 above a normalized 0.5, else 0
// (as the processor reads it), shown as "Off" or "On". Typed text may be
// "Off", "On" or a number (C locale), taken as the plain value.
#pragma once

#include "params/ParameterSpec.h"

#include "public.sdk/source/vst/vstparameters.h"

#include <string_view>

namespace keltor {

class SwitchParameter : public Steinberg::Vst::Parameter {
public:
    // Title and units are ASCII; the default is the row's.
    SwitchParameter(const ParameterSpec& row, std::string_view title, Steinberg::Vst::ParamID id,
                    Steinberg::int32 flags, Steinberg::Vst::UnitID unitId);

    void toString(Steinberg::Vst::ParamValue normalized, Steinberg::Vst::String128 string) const SMTG_OVERRIDE;
    bool fromString(const Steinberg::Vst::TChar* string, Steinberg::Vst::ParamValue& normalized) const SMTG_OVERRIDE;
    Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue normalized) const SMTG_OVERRIDE;
    Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plain) const SMTG_OVERRIDE;

private:
    const ParameterSpec* tableRow;
};

} // namespace keltor
