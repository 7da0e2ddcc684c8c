// The program list "Factory Preset" ('prst'): the factory presets' names as
// programs. Its program-change parameter is an EntryListParameter, so the
// program a value shows is the program index the processor loads for it.
#pragma once

#include "public.sdk/source/vst/vsteditcontroller.h"

namespace keltor {

class FactoryPresetList : public Steinberg::Vst::ProgramList {
public:
    // The list in `unitId` with all programs of the factory presets.
    explicit FactoryPresetList(Steinberg::Vst::UnitID unitId);

    // Made on first call; the caller hands it to a parameter container, which owns it.
    Steinberg::Vst::Parameter* getParameter() SMTG_OVERRIDE;
};

} // namespace keltor
