/*
 * Adds to the SDK edit controller what this plug-in needs: argument checks on host calls,
 * mirroring of parameter changes into every open editor, factory presets loaded as host-visible
 * edits, and per-id gesture tracking. It holds non-owning pointers to the processor's flag words
 * and idle interface. The processor sets these with the link calls and clears them with the unlink
 * calls, and terminate and disconnect drop all of them. Messages to the processor ("Address",
 * "Setting", "Clear") are built from the host's message allocator. The constructor and destructor
 * enter and leave the ControllerRegistry, which supplies the identity and serial sent in
 * "Address".
 */
#include "controller/Controller.h"

#include "controller/ComponentMessages.h"
#include "controller/ControllerRegistry.h"
#include "editor/GUIEditor.h"
#include "params/FactoryPresets.h"
#include "params/LatencySettingIds.h"
#include "params/ParameterConversion.h"
#include "params/ParameterIds.h"
#include "params/ParameterTable.h"

#include "pluginterfaces/vst/ivstmessage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace Steinberg::Vst {

Controller::Controller()
{
    keltor::ControllerRegistry::enter(this);
}

Controller::~Controller()
{
    keltor::ControllerRegistry::leave(this);
}

tresult PLUGIN_API Controller::terminate()
{
    // The links are cleared before the base terminates, so no processor word or idle interface is
    // used after termination.
    dropProcessorLinks();
    return EditControllerEx1::terminate();
}

tresult PLUGIN_API Controller::disconnect(IConnectionPoint* other)
{
    const tresult result = EditControllerEx1::disconnect(other);
    // Without its peer the controller no longer knows whether the processor
    // lives: its words are not read again until it links anew.
    if (result == kResultOk)
        dropProcessorLinks();
    return result;
}

tresult PLUGIN_API Controller::notify(IMessage* message)
{
    if (message == nullptr)
        return kInvalidArgument;
    // The base reads the attributes of the messages it knows without checking them.
    if (message->getAttributes() == nullptr)
        return kResultFalse;
    return EditControllerEx1::notify(message);
}

tresult PLUGIN_API Controller::setParamNormalized(ParamID id, ParamValue value)
{
    // Reset is a command, not a parameter: any value sends one "Clear".
    if (id == keltor::kResetParamId) {
        // The value is neither stored nor checked, and the call still reports success.
        sendClear();
        return kResultOk;
    }
    // NaN and infinities are refused before the base can store them.
    if (!std::isfinite(value))
        return kInvalidArgument;

    const tresult stored = EditControllerEx1::setParamNormalized(id, value);
    // Unless the base stored the value, its result is returned without latency, preset or editor
    // work.
    if (stored != kResultTrue)
        return stored;
    // This runs before the preset load, so the processor hears about the preset id itself first;
    // each id the preset sets comes back through this method.
    expectLatencySetting(id, value);

    if (id == keltor::kFactoryPresetParamId)
        loadFactoryPreset(keltor::programIndexFromNormalized(value));
    else
        moveEditorControl(id, value);
    if (id == keltor::kFactoryPresetParamId) {
        for (const LiveEditor& live : editors)
            live.editor->updateFactoryPresetCheck();
    }
    return kResultOk;
}

void Controller::moveEditorControl(ParamID id, ParamValue value)
{
    // The settings (80 and above) are the editor's own business.
    if (id >= static_cast<ParamID>(keltor::kAudioParameterCount))
        return;
    const auto tag = static_cast<int32>(id);
    double controlValue = value;
    // A list control holds the plain index and a switch holds 0 or 1, so 0.6 for a switch becomes
    // 1.0; other controls take the normalized value.
    switch (keltor::ParameterTable[static_cast<std::size_t>(id)].kind) {
    case keltor::ParameterKind::List:
        controlValue = normalizedParamToPlain(id, value);
        break;
    case keltor::ParameterKind::Switch:
        controlValue = std::round(value);
        break;
    default:
        break;
    }
    // Every open view follows.
    for (const LiveEditor& live : editors) {
        VSTGUI::CControl* control = live.editor->getControl(tag);
        if (control == nullptr)
            continue;
        control->setVisible(false);
        control->setValue(static_cast<float>(controlValue));
        control->setVisible(true);
        // Marked dirty so that the control is redrawn with its new value.
        control->setDirty(true);
        live.editor->updateValueText(tag);
    }
}

bool Controller::isEditorName(FIDString name)
{
    return name != nullptr && std::strcmp(name, "editor") == 0;
}

IPlugView* PLUGIN_API Controller::createView(FIDString name)
{
    GUIEditor* made = createEditor(name);
    return made;
}

GUIEditor* Controller::createEditor(FIDString name)
{
    if (!isEditorName(name))
        return nullptr;
    // The editor receives the flag pointers as they are now, which are null if the processor has
    // not linked yet.
    auto* made = new GUIEditor(this, busFlags, statusFlags);
    setEditor(made);
    return made;
}

void Controller::setEditor(GUIEditor* newEditor)
{
    if (newEditor != nullptr)
        editors.push_back({newEditor, newEditor});
}

std::vector<GUIEditor*> Controller::getEditors() const
{
    std::vector<GUIEditor*> live;
    for (const LiveEditor& entry : editors)
        live.push_back(entry.editor);
    return live;
}

void Controller::editorDestroyed(EditorView* view)
{
    // Only the editor that goes is forgotten; the others stay linked.
    std::erase_if(editors, [view](const LiveEditor& entry) { return view != nullptr && entry.view == view; });
}

void Controller::loadFactoryPreset(int32 index)
{
    if (!keltor::programLoadsPreset(index))
        return;
    const keltor::FactoryPresetRow& preset = keltor::FactoryPresetTable[static_cast<std::size_t>(index)];
    // Walks every audio parameter id from Bypass up to kAudioParameterCount - 1.
    for (int32 id = keltor::Bypass; id < keltor::kAudioParameterCount; ++id) {
        // The Input level is never part of a preset; ids without a parameter are not announced.
        if (id == keltor::Input || getParameterObject(static_cast<ParamID>(id)) == nullptr)
            continue;
        const auto tag = static_cast<ParamID>(id);
        const auto column = static_cast<std::size_t>(id);
        // The table value is sanitized against the parameter's row before it is converted.
        const double plain = keltor::sanitizePlainValue(keltor::ParameterTable[column], preset[column]);
        const ParamValue normalized = plainParamToNormalized(tag, plain);
        setParamNormalized(tag, normalized);
        // When the player holds this knob, the value goes inside the open gesture; otherwise it
        // gets its own begin/end pair.
        const bool inGesture = std::find(openGestures.begin(), openGestures.end(), tag) != openGestures.end();
        if (!inGesture)
            beginEdit(tag);
        performEdit(tag, normalized);
        if (!inGesture)
            endEdit(tag);
    }
}

tresult Controller::beginEdit(ParamID id)
{
    // Each begin adds an entry, duplicates included, and each end removes one, so nested gestures
    // on an id are counted.
    openGestures.push_back(id);
    return EditControllerEx1::beginEdit(id);
}

tresult Controller::endEdit(ParamID id)
{
    if (const auto open = std::find(openGestures.begin(), openGestures.end(), id); open != openGestures.end())
        openGestures.erase(open);
    return EditControllerEx1::endEdit(id);
}

tresult PLUGIN_API Controller::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
    // Out-of-range indices are refused before the base can index its parameter list.
    if (paramIndex < 0 || paramIndex >= getParameterCount())
        return kInvalidArgument;
    return EditControllerEx1::getParameterInfo(paramIndex, info);
}

tresult PLUGIN_API Controller::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
    if (string == nullptr || std::isnan(valueNormalized))
        return kInvalidArgument;
    return EditControllerEx1::getParamStringByValue(id, valueNormalized, string);
}

tresult PLUGIN_API Controller::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
    if (string == nullptr)
        return kInvalidArgument;
    return EditControllerEx1::getParamValueByString(id, string, valueNormalized);
}

tresult PLUGIN_API Controller::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
    // Out-of-range indices are refused before the base can index its unit list.
    if (unitIndex < 0 || unitIndex >= getUnitCount())
        return kInvalidArgument;
    return EditControllerEx1::getUnitInfo(unitIndex, info);
}

void Controller::linkProcessorFlags(const keltor::FlagWord* processorBusFlags,
                                    const keltor::FlagWord* processorStatusFlags)
{
    // Each address is taken only while the slot is empty, so the first processor to link keeps it.
    if (busFlags == nullptr)
        busFlags = processorBusFlags;
    if (statusFlags == nullptr)
        statusFlags = processorStatusFlags;
}

void Controller::linkProcessorIdle(keltor::ProcessorIdle* processor)
{
    if (processorIdle == nullptr)
        processorIdle = processor;
}

void Controller::unlinkProcessorIdle(keltor::ProcessorIdle* processor)
{
    if (processorIdle == processor)
        processorIdle = nullptr;
}

void Controller::onEditorIdle()
{
    if (processorIdle != nullptr)
        processorIdle->onMainThreadIdle();
}

void Controller::unlinkProcessorFlags(const keltor::FlagWord* processorBusFlags,
                                      const keltor::FlagWord* processorStatusFlags)
{
    // Only the matching address is cleared, so an unlink from another processor leaves the current
    // link alone.
    if (busFlags == processorBusFlags)
        busFlags = nullptr;
    if (statusFlags == processorStatusFlags)
        statusFlags = nullptr;
}

void Controller::dropProcessorLinks()
{
    // All three links are cleared whoever set them.
    busFlags = nullptr;
    statusFlags = nullptr;
    processorIdle = nullptr;
}

IPtr<IMessage> Controller::makeMessage(FIDString id, IAttributeList*& attributes)
{
    attributes = nullptr;
    // owned() adopts the reference that allocateMessage returns.
    IPtr<IMessage> message = owned(allocateMessage());
    // On failure `attributes` stays null, so callers must test the returned message before using
    // the list.
    if (!message || (attributes = message->getAttributes()) == nullptr)
        return nullptr;
    message->setMessageID(id);
    return message;
}

void Controller::sendAddress()
{
    IAttributeList* attributes = nullptr;
    IPtr<IMessage> message = makeMessage(keltor::kAddressMessageId, attributes);
    if (!message)
        return;
    attributes->setInt(keltor::kControllerAttribute, keltor::ControllerRegistry::identityOf(this));
    attributes->setInt(keltor::kControllerSerialAttribute, keltor::ControllerRegistry::serialOf(this));
    sendMessage(message);
}

void Controller::sendSetting(ParamID id, ParamValue value)
{
    IAttributeList* attributes = nullptr;
    IPtr<IMessage> message = makeMessage(keltor::kSettingMessageId, attributes);
    if (!message)
        return;
    // The id is sent as an integer attribute and the value as a float attribute.
    attributes->setInt(keltor::kSettingIdAttribute, static_cast<int64>(id));
    attributes->setFloat(keltor::kSettingValueAttribute, value);
    sendMessage(message);
}

void Controller::expectLatencySetting(ParamID id, ParamValue value)
{
    // Only ids that move the latency are passed on, and only while a processor is linked.
    if (processorIdle == nullptr || !keltor::changesLatency(static_cast<int32>(id)))
        return;
    const keltor::ExpectedSetting setting {id, value};
    processorIdle->expectSettings(&setting, 1);
}

void Controller::expectLatencySettings(const keltor::ComponentStateValues& values)
{
    if (processorIdle == nullptr)
        return;
    // Unregistered ids are skipped, so count may be smaller than the array; every remaining id is
    // sent in one call.
    std::array<keltor::ExpectedSetting, keltor::kLatencySettingIds.size()> settings {};
    int32 count = 0;
    for (const int32 id : keltor::kLatencySettingIds) {
        const auto tag = static_cast<ParamID>(id);
        if (getParameterObject(tag) == nullptr)
            continue;
        const auto row = static_cast<std::size_t>(id);
        const double plain = keltor::sanitizePlainValue(keltor::ParameterTable[row], values[row]);
        settings[static_cast<std::size_t>(count++)] = {tag, plainParamToNormalized(tag, plain)};
    }
    processorIdle->expectSettings(settings.data(), count);
}

void Controller::sendClear()
{
    // "Clear" carries no attributes, so it skips makeMessage and does not need a list.
    IPtr<IMessage> message = owned(allocateMessage());
    if (!message)
        return;
    message->setMessageID(keltor::kClearMessageId);
    sendMessage(message);
}

} // namespace Steinberg::Vst
