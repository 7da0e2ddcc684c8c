/*
 * Builds the factory-preset program list from FactoryPresetNames and, on request, its
 * program-change parameter. That parameter is an EntryListParameter on the FactoryPreset row. Its
 * entries are copied from the program names, so both name the same presets in the same order.
 */
#include "controller/FactoryPresetList.h"

#include "controller/EntryListParameter.h"
#include "controller/ParameterText.h"
#include "params/FactoryPresets.h"
#include "params/ParameterIds.h"
#include "params/ParameterTable.h"

namespace keltor {

using namespace Steinberg;
using namespace Steinberg::Vst;

FactoryPresetList::FactoryPresetList(UnitID unitId)
: ProgramList(widenAscii(ParameterTable[FactoryPreset].name).data(), kFactoryPresetParamId, unitId)
{
    for (const char* name : FactoryPresetNames)
        addProgram(widenAscii(name).data());
}

Parameter* FactoryPresetList::getParameter()
{
    // Made once and kept in the list's parameter member; later calls return the same object.
    if (parameter == nullptr) {
        auto* programChange = new EntryListParameter(ParameterTable[FactoryPreset], info.name, info.id,
                                                     ParameterInfo::kCanAutomate | ParameterInfo::kIsList
                                                         | ParameterInfo::kIsProgramChange,
                                                     unitId);
        for (const String& programName : programNames)
            programChange->appendString(programName.text16());
        // Runs after the last entry, as applyRowDefault requires.
        programChange->applyRowDefault();
        parameter = programChange;
    }
    return parameter;
}

} // namespace keltor
