// A continuous parameter: a RangeParameter over the row's plain range, without
// steps, whose value text has two decimals and no units ("-34.50"). Texts are
// printed and parsed in the C locale; a text that is no number is refused.
#pragma once

#include "params/ParameterSpec.h"

#include "public.sdk/source/vst/vstparameters.h"

#include <string_view>

namespace keltor {

class DecimalRangeParameter : public Steinberg::Vst::RangeParameter {
public:
    static constexpr Steinberg::int32 kDisplayPrecision = 2;

    // Title and units are ASCII; the default is the row's.
    DecimalRangeParameter(const ParameterSpec& row, std::string_view title, Steinberg::Vst::ParamID id,
                          Steinberg::int32 flags, Steinberg::Vst::UnitID unitId);

    void toString(Steinberg::Vst::ParamValue normalized, Steinberg::Vst::String128 string) const SMTG_OVERRIDE;
    bool fromString(const Steinberg::Vst::TChar* string, Steinberg::Vst::ParamValue& normalized) const SMTG_OVERRIDE;
    Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue normalized) const SMTG_OVERRIDE;
    Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plain) const SMTG_OVERRIDE;

private:
    const ParameterSpec* tableRow;
};

} // namespace keltor
