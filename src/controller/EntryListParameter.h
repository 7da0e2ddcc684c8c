// A parameter whose value picks one entry of a list of texts: the SDK's string
// list with the plug-in's own conversions, so the entry the host shows for a
// normalized value is the entry the processor takes for it, also exactly on the
// boundary between two entries. Values outside 0..1 show the nearest entry.
#pragma once

#include "params/ParameterSpec.h"
#include "params/ValueLists.h"

#include "public.sdk/source/vst/vstparameters.h"

#include <string_view>

namespace keltor {

class EntryListParameter : public Steinberg::Vst::StringListParameter {
public:
    // No entries yet; `row` is the table row whose plain values are the entry indices.
    EntryListParameter(const ParameterSpec& row, const Steinberg::Vst::TChar* title, Steinberg::Vst::ParamID id,
                       Steinberg::int32 flags, Steinberg::Vst::UnitID unitId);

    // A list of the ASCII `entries` with the row's default; title ASCII too.
    static EntryListParameter* makeWithEntries(const ParameterSpec& row, std::string_view title,
                                               Steinberg::Vst::ParamID id, Steinberg::int32 flags,
                                               Steinberg::Vst::UnitID unitId, OptionList entries);

    // Appends an ASCII entry text.
    void appendAscii(std::string_view entry);

    // Makes the row's default both the announced default and the current value
    // (call after the last entry is appended).
    void applyRowDefault();

    void toString(Steinberg::Vst::ParamValue normalized, Steinberg::Vst::String128 string) const SMTG_OVERRIDE;
    Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue normalized) const SMTG_OVERRIDE;
    Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plain) const SMTG_OVERRIDE;

private:
    const ParameterSpec* tableRow;
};

} // namespace keltor
