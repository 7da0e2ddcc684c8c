// The live edit controllers of this module. Every controller enters itself when
// it is constructed and leaves when it is destroyed, so the processor can check
// that an identity received in a message names a controller that still exists
// in this process before it keeps a link to it.
//
// An identity is the controller's address plus a serial number handed out once
// per controller (never reused while the module is loaded): a controller that
// is later built at the address of a destroyed one has another serial, so a link
// to the old one can neither be made nor reach the new one.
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

    // The address part of the identity a controller sends to the processor.
    static int64_t identityOf(const Steinberg::Vst::Controller* controller) noexcept;
    // The serial of a live controller (1 or more), 0 for one that is not registered.
    static int64_t serialOf(const Steinberg::Vst::Controller* controller);

    // The live controller with this address and serial, or null when there is none.
    static Steinberg::Vst::Controller* find(int64_t identity, int64_t serial);

    // True while this controller, with this serial, is alive.
    static bool contains(const Steinberg::Vst::Controller* controller, int64_t serial);
};

} // namespace keltor
