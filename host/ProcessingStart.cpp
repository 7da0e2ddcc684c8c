/*
 * Runs the start-up calls on a plug-in's component and processor and stops at the first refusal.
 * The returned ProcessingStart records the failed step, its result, and whether activation and
 * processing were turned on. stopProcessing reads those flags to undo exactly what was done, so a
 * caller hands it the same ProcessingStart even after a failure.
 */
#include "host/ProcessingStart.h"

namespace keltor::host {

using namespace Steinberg;

ProcessingStart startProcessing(Vst::IComponent& component, Vst::IAudioProcessor& processor,
                                Vst::SpeakerArrangement input, Vst::SpeakerArrangement output,
                                Vst::ProcessSetup setup, SetUpOrder order)
{
    ProcessingStart start;
    // Every failure returns the flags set so far, so a caller can still turn off what was turned
    // on.
    const auto fail = [&start](ProcessingStart::Step step, tresult result) {
        start.failed = step;
        start.result = result;
        return start;
    };
    Vst::SpeakerArrangement inputs[] = {input};
    Vst::SpeakerArrangement outputs[] = {output};
    const tresult arranged = processor.setBusArrangements(inputs, 1, outputs, 1);
    // Only kResultTrue counts as success; any other answer, such as kResultFalse, fails at Buses.
    if (arranged != kResultTrue) {
        return fail(ProcessingStart::Step::Buses, arranged);
    }
    if (order == SetUpOrder::BeforeActivation) {
        const tresult setUp = processor.setupProcessing(setup);
        if (setUp != kResultOk) {
            return fail(ProcessingStart::Step::SetUp, setUp);
        }
    }
    const tresult activated = component.setActive(true);
    if (activated != kResultOk) {
        return fail(ProcessingStart::Step::Activation, activated);
    }
    // This flag is set before setProcessing so that a later failure still leads stopProcessing to
    // deactivate.
    start.active = true;
    // A plug-in with nothing to do at processing on may answer that it does not implement it.
    const tresult started = processor.setProcessing(true);
    if (started != kResultOk && started != kNotImplemented) {
        return fail(ProcessingStart::Step::Processing, started);
    }
    start.processing = true;
    // In WhileActive order, a set-up failure here returns with both active and processing true.
    if (order == SetUpOrder::WhileActive) {
        const tresult setUp = processor.setupProcessing(setup);
        if (setUp != kResultOk) {
            return fail(ProcessingStart::Step::SetUp, setUp);
        }
    }
    return start;
}

void stopProcessing(Vst::IComponent& component, Vst::IAudioProcessor& processor, ProcessingStart& start)
{
    // Processing goes off before deactivation, the reverse of the start order. The plug-in's
    // answers are not checked.
    if (start.processing) {
        processor.setProcessing(false);
        start.processing = false;
    }
    if (start.active) {
        component.setActive(false);
        start.active = false;
    }
}

} // namespace keltor::host
