// The processor's direct link to the edit controller of the same plug-in
// instance, made by the controller's message "Address". It is taken only while
// the processor is connected to a peer and only for an address and serial that
// name a live controller of this module (ControllerRegistry); every use checks
// again that this very controller still lives, so the link never reaches an
// object that is gone, nor a newer controller built at the same address.
// Dropping the link also takes back the controller's pointers to the processor's
// flag words and to its idle call. Main thread only.
#pragma once

#include "controller/ProcessorFlags.h"
#include "controller/ProcessorIdle.h"

#include <cstdint>

namespace Steinberg::Vst {
class Controller;
class IComponentHandler;
}

namespace keltor {

class ControllerLink {
public:
    ControllerLink(const FlagWord* busFlags, const FlagWord* statusFlags, ProcessorIdle* idle) noexcept
        : busFlags(busFlags)
        , statusFlags(statusFlags)
        , idle(idle)
    {
    }
    ~ControllerLink() { drop(); }
    ControllerLink(const ControllerLink&) = delete;
    ControllerLink& operator=(const ControllerLink&) = delete;

    // Links to the controller with this address and serial and hands it the
    // processor's idle call; false (the link unchanged) when no live controller
    // has both. An accepted identity replaces an earlier link.
    bool accept(int64_t identity, int64_t serial);
    void drop();

    // The linked controller, or null when there is none or it has gone.
    Steinberg::Vst::Controller* get() const;

    // Hands the controller the addresses of the flag words (each one only while
    // the controller holds none).
    void handFlagWords() const;
    // The host's component handler of the linked controller, or null.
    Steinberg::Vst::IComponentHandler* componentHandler() const;
    // Every open editor follows a new bus arrangement (input-source control and
    // status overlay), or a change of the supported-rate status.
    void refreshEditorAfterBusChange() const;
    void refreshEditorStatus() const;

private:
    const FlagWord* busFlags;
    const FlagWord* statusFlags;
    ProcessorIdle* idle;
    Steinberg::Vst::Controller* controller = nullptr;
    int64_t serial = 0;
};

} // namespace keltor
