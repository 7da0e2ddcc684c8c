// The live edit controllers of this module. Every controller enters itself when
// it is constructed and leaves when it is destroyed, so the processor can check
// that an identity received in a message names a controller that still exists
// in this process before it keeps a link to it.
#pragma once

#include <cstdint>

namespace Steinberg::Vst {
class Controller;
}

namespace keltor {

class ControllerRegistry {
public:
    ControllerRegistry() = delete;

    static void enter(Steinberg::Vst::Controller* controller);
    static void leave(Steinberg::Vst::Controller* controller);

    // The identity a controller sends to the processor: its object address.
    static int64_t identityOf(const Steinberg::Vst::Controller* controller) noexcept;

    // The live controller with this identity, or null when there is none.
    static Steinberg::Vst::Controller* find(int64_t identity);

    static bool contains(const Steinberg::Vst::Controller* controller);
};

} // namespace keltor
