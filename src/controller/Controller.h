// The edit controller: the host's view of the plug-in's parameters and the hub
// between host, processor and editor. It registers the parameters, units and
// the factory-preset program list, reads the processor's component state, loads
// factory presets, introduces itself to the processor ("Address"), passes
// the editor's Reset on as the message "Clear" and the settings chosen in the
// editor as the message "Setting", and tells the linked processor the values it
// is given that move the latency.
#pragma once

#include "controller/ComponentStateReader.h"
#include "controller/ProcessorFlags.h"
#include "controller/ProcessorIdle.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

#include <vector>

namespace Steinberg::Vst {

class EditorView;
class GUIEditor;

class Controller : public EditControllerEx1 {
public:
    Controller();
    ~Controller() override;

    //--- IPluginBase
    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE;
    tresult PLUGIN_API terminate() SMTG_OVERRIDE;

    //--- IConnectionPoint
    tresult PLUGIN_API disconnect(IConnectionPoint* other) SMTG_OVERRIDE;
    tresult PLUGIN_API notify(IMessage* message) SMTG_OVERRIDE;

    //--- IEditController
    tresult PLUGIN_API setComponentState(IBStream* state) SMTG_OVERRIDE;
    tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) SMTG_OVERRIDE;
    tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) SMTG_OVERRIDE;
    tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) SMTG_OVERRIDE;
    tresult PLUGIN_API getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) SMTG_OVERRIDE;
    // The editor's view for the name "editor", else null.
    IPlugView* PLUGIN_API createView(FIDString name) SMTG_OVERRIDE;

    //--- IUnitInfo
    tresult PLUGIN_API getUnitInfo(int32 unitIndex, UnitInfo& info) SMTG_OVERRIDE;

    // Sets every registered id of factory preset `index` (1 to 7) and reports
    // each to the host as one begin/perform/end edit; other indices do nothing.
    void loadFactoryPreset(int32 index);

    // Gestures reported to the host, counted per id: a preset load that meets an open
    // gesture (the player holding a knob) sends that id's value inside it, without a
    // nested begin/end.
    tresult beginEdit(ParamID id) SMTG_OVERRIDE;
    tresult endEdit(ParamID id) SMTG_OVERRIDE;

    //--- Link with the processor (main thread)
    // The processor's flag words, or null until the processor has linked.
    const keltor::FlagWord* getBusFlags() const { return busFlags; }
    const keltor::FlagWord* getStatusFlags() const { return statusFlags; }
    // Called by the processor once linked: each address is taken only while
    // the controller holds none.
    void linkProcessorFlags(const keltor::FlagWord* processorBusFlags, const keltor::FlagWord* processorStatusFlags);
    // Called by the processor before its words go away: drops the addresses
    // that point to them.
    void unlinkProcessorFlags(const keltor::FlagWord* processorBusFlags,
                              const keltor::FlagWord* processorStatusFlags);

    // Called by the processor once linked (taken only while the controller holds
    // none) and before it goes away.
    void linkProcessorIdle(keltor::ProcessorIdle* processor);
    void unlinkProcessorIdle(keltor::ProcessorIdle* processor);
    // For the editor's idle timer: lets the linked processor report to the host
    // what its audio thread has found (a latency change). Nothing without a link.
    void onEditorIdle();
    // For the editor's settings menu: sends the setting the user chose (id 80..87,
    // normalized) to the processor as the message "Setting", so that it reaches the
    // processor in hosts that pass edits of non-automatable parameters on to nobody.
    void sendSetting(ParamID id, ParamValue value);

    // The newest editor that still lives, or null when none does; the controller
    // does not own it.
    GUIEditor* getEditor() const { return editors.empty() ? nullptr : editors.back().editor; }
    // Every editor that still lives (a host may show several views), oldest first.
    std::vector<GUIEditor*> getEditors() const;
    static bool isEditorName(FIDString name);
    // Called by an editor view's destructor: forgets exactly that editor.
    void editorDestroyed(EditorView* view) SMTG_OVERRIDE;

protected:
    // Registration hooks, called by initialize after ids 0 to 11.
    virtual void registerParameters();
    virtual void onParametersRegistered();
    // Registers the settings 80 to 87; called last by initialize.
    void registerSettingsParameters();
    // Makes the editor for a view name (null for other names) and keeps it among the live editors.
    virtual GUIEditor* createEditor(FIDString name);
    void setEditor(GUIEditor* newEditor);

private:
    void registerCommonParameters();
    void registerFactoryPresetList();
    void applyComponentStateValue(int32 id, double plain);
    // A new message with this id and its attribute list, or null (attributes null too)
    // when the host gives neither.
    IPtr<IMessage> makeMessage(FIDString id, IAttributeList*& attributes);
    void sendAddress();
    void sendClear();
    // Tells the linked processor a value given here for a setting that moves the
    // latency (the host passes it to the processor too), so that it reports at once
    // the latency it implies; the second tells it those of a component state, all
    // in one call.
    void expectLatencySetting(ParamID id, ParamValue value);
    void expectLatencySettings(const keltor::ComponentStateValues& values);
    void dropProcessorLinks();
    void moveEditorControl(ParamID id, ParamValue value);

    const keltor::FlagWord* busFlags = nullptr;
    const keltor::FlagWord* statusFlags = nullptr;
    keltor::ProcessorIdle* processorIdle = nullptr;
    // A live editor, with the same object as the SDK's view base to recognise it while
    // it is destroyed.
    struct LiveEditor {
        GUIEditor* editor;
        EditorView* view;
    };
    std::vector<LiveEditor> editors;
    // One entry per gesture begun and not yet ended.
    std::vector<ParamID> openGestures;
};

} // namespace Steinberg::Vst
