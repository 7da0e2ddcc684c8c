// IComponentHandler that records, in order, every call a controller makes,
// for tests to compare against the expected edit sequence. Like some Linux
// hosts, it can also offer the host's run loop (Steinberg::Linux::IRunLoop)
// through itself rather than through the host context, and pass the edits of
// automatable parameters on to the processor's next block while dropping the
// others, as hosts do that take only automatable parameters from the controller.
#pragma once

#include "host/ParameterChanges.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <vector>

namespace keltor::host {

struct HandlerCall {
    enum class Kind { BeginEdit, PerformEdit, EndEdit, RestartComponent };

    Kind kind;
    Steinberg::Vst::ParamID id = 0;          // edits only
    Steinberg::Vst::ParamValue value = 0.0;  // performEdit only
    Steinberg::int32 flags = 0;              // restartComponent only

    bool operator==(const HandlerCall&) const = default;
};

class RecordingComponentHandler : public Steinberg::Vst::IComponentHandler {
public:
    RecordingComponentHandler();
    virtual ~RecordingComponentHandler();

    const std::vector<HandlerCall>& calls() const { return recorded; }
    // How many restartComponent calls so far carried any of `flags`.
    size_t restartsWith(Steinberg::int32 flags) const;
    void clear() { recorded.clear(); }

    // The run loop handed out from now on (null: none, the default). Its owner
    // keeps it alive for as long as plug-ins may use it.
    void offerRunLoop(Steinberg::Linux::IRunLoop* loop) { runLoop = loop; }
    // From now on each performEdit of a parameter that `controller` marks
    // kCanAutomate is added to `changes` at offset 0 (null: nothing is passed on).
    // Both must outlive the handler's use.
    void forwardAutomatableEdits(Steinberg::Vst::IEditController* controller, ParameterChanges* changes)
    {
        editsFrom = controller;
        editsTo = changes;
    }

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue valueNormalized) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) SMTG_OVERRIDE;

    // Answers IRunLoop too while one is offered.
    DECLARE_FUNKNOWN_METHODS

private:
    bool isAutomatable(Steinberg::Vst::ParamID id) const;

    std::vector<HandlerCall> recorded;
    Steinberg::Linux::IRunLoop* runLoop = nullptr;
    Steinberg::Vst::IEditController* editsFrom = nullptr;
    ParameterChanges* editsTo = nullptr;
};

} // namespace keltor::host
