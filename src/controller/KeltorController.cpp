/*
 * Supplies the concrete controller. registerParameters runs inside the base initialize, between
 * the common and the settings registration. It declares two units and registers ids
 * kFirstAmpParameterId up to kAudioParameterCount. createEditor builds the plug-in's editor for a
 * recognised name.
 */
#include "controller/KeltorController.h"

#include "controller/DecimalRangeParameter.h"
#include "controller/EntryListParameter.h"
#include "controller/SwitchParameter.h"
#include "editor/KeltorGUIEditor.h"
#include "params/ParameterIds.h"
#include "params/ParameterTable.h"
#include "params/ValueLists.h"

#include <algorithm>
#include <cstddef>

namespace Steinberg::Vst {

using keltor::ParameterKind;
using keltor::ParameterSpec;

namespace {

// The Amp unit hangs under kRootUnitId.
constexpr UnitID kAmpUnitId = 1;

// The entries of the amplifier's list parameters.
keltor::OptionList amplifierListEntries(int32 id)
{
    // Only three ids have entry texts. Any other list id gets an empty list and so a parameter
    // without entries.
    switch (id) {
    case keltor::ChMode:
        return keltor::ChModeOptions;
    case keltor::Attenuator:
        return keltor::AttenuatorOptions;
    case keltor::PresenceType:
        return keltor::PresenceTypeOptions;
    default:
        return {};
    }
}

} // namespace

FUnknown* KeltorController::createInstance(void* /*context*/)
{
    return static_cast<IEditController*>(new KeltorController());
}

void KeltorController::registerParameters()
{
    // The root unit names the factory preset list id as its program list, which ties it to the
    // list the base registers.
    addUnit(new Unit(STR16("Root"), kRootUnitId, kNoParentUnitId, keltor::kFactoryPresetParamId));
    addUnit(new Unit(STR16("Amp"), kAmpUnitId, kRootUnitId, kNoProgramListId));

    for (int32 id = keltor::kFirstAmpParameterId; id < keltor::kAudioParameterCount; ++id) {
        const ParameterSpec& row = keltor::ParameterTable[static_cast<std::size_t>(id)];
        if (row.notAvailable != 0)
            continue;
        switch (row.kind) {
        case ParameterKind::Continuous:
            parameters.addParameter(
                new keltor::DecimalRangeParameter(row, row.name, id, ParameterInfo::kCanAutomate, kAmpUnitId));
            break;
        case ParameterKind::List: {
            const keltor::OptionList entries = amplifierListEntries(id);
            parameters.addParameter(keltor::EntryListParameter::makeWithEntries(
                row, row.name, id, ParameterInfo::kCanAutomate | ParameterInfo::kIsList, kAmpUnitId,
                entries.first(std::min<std::size_t>(entries.size(), static_cast<std::size_t>(row.stepCount + 1)))));
            break;
        }
        // Unlike the common switches, these carry no bypass flag.
        case ParameterKind::Switch:
            // Bypass Master stays in the root unit.
            parameters.addParameter(
                new keltor::SwitchParameter(row, row.name, id, ParameterInfo::kCanAutomate, kRootUnitId));
            break;
        // Program rows are registered only by the common registration.
        case ParameterKind::Program:
            break;
        }
    }
}

GUIEditor* KeltorController::createEditor(FIDString name)
{
    // An unrecognised name yields no editor.
    if (!isEditorName(name))
        return nullptr;
    // The editor receives the controller's flag words; setEditor records it on the controller.
    auto* made = new KeltorGUIEditor(this, getBusFlags(), getStatusFlags());
    setEditor(made);
    return made;
}

} // namespace Steinberg::Vst
