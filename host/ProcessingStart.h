// Brings a plug-in instance from loaded to processing in the order a host uses:
// the buses first, then the processing set-up, activation and processing on in
// the order the VST 3 documentation gives (most hosts), or activation and
// processing on before the set-up, as Qtractor does at session load and whenever
// it reconfigures a plug-in's channels (it never deactivates for that).
#pragma once

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

namespace keltor::host {

enum class SetUpOrder {
    // setBusArrangements, setupProcessing, setActive(true), setProcessing(true).
    BeforeActivation,
    // setBusArrangements, setActive(true), setProcessing(true), setupProcessing.
    WhileActive,
};

struct ProcessingStart {
    enum class Step { None, Buses, SetUp, Activation, Processing };

    // The first step that failed (None when all succeeded) and what it answered.
    Step failed = Step::None;
    Steinberg::tresult result = Steinberg::kResultOk;
    // What was turned on, and so must be turned off again, whatever failed.
    bool active = false;
    bool processing = false;

    bool succeeded() const { return failed == Step::None; }
};

// Takes the buses only as asked (kResultTrue) and the set-up only with kResultOk.
ProcessingStart startProcessing(Steinberg::Vst::IComponent& component, Steinberg::Vst::IAudioProcessor& processor,
                                Steinberg::Vst::SpeakerArrangement input, Steinberg::Vst::SpeakerArrangement output,
                                Steinberg::Vst::ProcessSetup setup, SetUpOrder order);

// Turns off what `start` turned on (processing, then activation) and marks it off.
void stopProcessing(Steinberg::Vst::IComponent& component, Steinberg::Vst::IAudioProcessor& processor,
                    ProcessingStart& start);

} // namespace keltor::host
