#include "processor/Processor.h"

#include "entry/KeltorIds.h"

namespace Steinberg {
namespace Vst {

Processor::Processor()
{
    setControllerClass(keltor::ControllerUID);
}

FUnknown* Processor::createInstance(void* context)
{
    return static_cast<IAudioProcessor*>(new Processor());
}

tresult PLUGIN_API Processor::initialize(FUnknown* context)
{
    const tresult result = AudioEffect::initialize(context);
    if (result != kResultOk)
        return result;
    addAudioInput(STR16("Stereo In"), SpeakerArr::kStereo);
    addAudioOutput(STR16("Stereo Out"), SpeakerArr::kStereo);
    return kResultOk;
}

} // namespace Vst
} // namespace Steinberg
