// Controller: initialization and the registration of ids 0 to 11 and 80 to 87.
#include "controller/Controller.h"

#include "controller/DecimalRangeParameter.h"
#include "controller/EntryListParameter.h"
#include "controller/FactoryPresetList.h"
#include "controller/SwitchParameter.h"
#include "params/MenuTexts.h"
#include "params/ParameterIds.h"
#include "params/ParameterTable.h"
#include "params/ValueLists.h"

#include <algorithm>
#include <cstddef>

namespace Steinberg::Vst {

using keltor::ParameterKind;
using keltor::ParameterSpec;
using keltor::ParameterTable;

namespace {

// The first `count` entries of `options` (none for a negative count).
keltor::OptionList firstEntries(keltor::OptionList options, int32 count)
{
    // Clamps the count into 0..size before taking a prefix. With three options, a count of 5 gives
    // all three and a count of -1 gives none. A list row with stepCount 2 asks for 3 entries.
    const auto available = static_cast<int32>(options.size());
    return options.first(static_cast<std::size_t>(std::clamp(count, int32{0}, available)));
}

// The id is used directly as the row index, so row n of ParameterTable describes parameter n.
// Callers pass only ids from their own loop bounds.
const ParameterSpec& rowOf(int32 id)
{
    return ParameterTable[static_cast<std::size_t>(id)];
}

} // namespace

tresult PLUGIN_API Controller::initialize(FUnknown* context)
{
    // The base refuses a second initialization without terminate.
    if (EditControllerEx1::initialize(context) != kResultOk)
        return kResultFalse;

    setKnobMode(kLinearMode);
    // Common parameters come first. Then come the two hooks, so a subclass can add its own
    // parameters and react once they exist. The settings are registered last.
    registerCommonParameters();
    registerParameters();
    onParametersRegistered();
    registerSettingsParameters();
    return kResultOk;
}

// Empty by default; KeltorController overrides it to add its units and the amplifier's parameters.
void Controller::registerParameters()
{
}

void Controller::onParametersRegistered()
{
}

void Controller::registerCommonParameters()
{
    // Covers the ids below the first amplifier id. A row marked notAvailable gets no parameter
    // object, so applyComponentStateValue later skips its stored value.
    for (int32 id = keltor::FactoryPreset; id < keltor::kFirstAmpParameterId; ++id) {
        const ParameterSpec& row = rowOf(id);
        if (row.notAvailable != 0)
            continue;
        switch (row.kind) {
        case ParameterKind::Program:
            registerFactoryPresetList();
            break;
        case ParameterKind::List: {
            // The options are indexed by id - kFirstCommonListId. A list id past the end of
            // CommonListOptions gets an empty list and so a list parameter with no entries.
            const keltor::OptionList options = id - keltor::kFirstCommonListId < std::ssize(keltor::CommonListOptions)
                ? keltor::CommonListOptions[static_cast<std::size_t>(id - keltor::kFirstCommonListId)]
                : keltor::OptionList{};
            parameters.addParameter(keltor::EntryListParameter::makeWithEntries(
                row, row.name, id, ParameterInfo::kCanAutomate | ParameterInfo::kIsList, kRootUnitId,
                firstEntries(options, row.stepCount + 1)));
            break;
        }
        case ParameterKind::Switch:
            // Every common switch is announced to the host as its bypass parameter.
            parameters.addParameter(new keltor::SwitchParameter(
                row, row.name, id, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, kRootUnitId));
            break;
        case ParameterKind::Continuous:
            parameters.addParameter(
                new keltor::DecimalRangeParameter(row, row.name, id, ParameterInfo::kCanAutomate, kRootUnitId));
            break;
        }
    }
}

void Controller::registerFactoryPresetList()
{
    // addProgramList takes the list. Its program-change parameter is only made by the getParameter
    // call below.
    auto* presets = new keltor::FactoryPresetList(kRootUnitId);
    addProgramList(presets);
    // The host offers program changes through its own preset handling, not as automation.
    Parameter* programChange = presets->getParameter();
    // FactoryPresetList::getParameter sets kCanAutomate itself, so the flag has to be cleared
    // after it is made.
    programChange->getInfo().flags &= ~ParameterInfo::kCanAutomate;
    parameters.addParameter(programChange);
}

void Controller::registerSettingsParameters()
{
    // Index 0 of SettingsMenuItems selects the English texts.
    constexpr std::size_t kEnglish = 0;
    // Settings menu items 1 to 8 title the settings 80 to 87.
    constexpr int32 kFirstSettingMenuItem = 1;
    // Settings take their titles from the settings menu rather than from row.name.
    for (int32 id = keltor::kFirstSettingId; id < keltor::kParameterCount; ++id) {
        const ParameterSpec& row = rowOf(id);
        const char* title = keltor::SettingsMenuItems[kEnglish][static_cast<std::size_t>(
            id - keltor::kFirstSettingId + kFirstSettingMenuItem)];
        switch (id) {
        case keltor::ShowsTooltips:
        case keltor::ShowsPartsValue:
        case keltor::LatencyNotification:
        case keltor::CyclicClearCaches:
            // Flags of 0: these switches are neither automatable nor bypass parameters.
            parameters.addParameter(new keltor::SwitchParameter(row, title, id, 0, kRootUnitId));
            break;
        default: {
            // SettingsListOptions is indexed from the first setting id. Each entry's own count
            // limits the list, and firstEntries clamps that count to the size of the options.
            // These lists carry kIsList only, so they cannot be automated.
            const keltor::SettingsListEntry& list =
                keltor::SettingsListOptions[static_cast<std::size_t>(id - keltor::kFirstSettingId)];
            parameters.addParameter(keltor::EntryListParameter::makeWithEntries(
                row, title, id, ParameterInfo::kIsList, kRootUnitId, firstEntries(list.options, list.count)));
            break;
        }
        }
    }
}

} // namespace Steinberg::Vst
