// IComponentHandler that records, in order, every call a controller makes,
// for tests to compare against the expected edit sequence.
#pragma once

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
    void clear() { recorded.clear(); }

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue valueNormalized) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) SMTG_OVERRIDE;

    DECLARE_FUNKNOWN_METHODS

private:
    std::vector<HandlerCall> recorded;
};

} // namespace keltor::host
