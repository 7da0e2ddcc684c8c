// The audio processor component the host sees.
// For now: buses and the controller link only; audio processing comes with the engine.
#pragma once

#include "sdk/AudioEffect.h"

namespace Steinberg {
namespace Vst {

class Processor : public AudioEffect {
public:
    Processor();

    static FUnknown* createInstance(void* context);

    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE;
};

} // namespace Vst
} // namespace Steinberg
