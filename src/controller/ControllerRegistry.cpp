/*
 * Keeps a process-wide map from a controller's address to the controller and a serial, all under
 * one mutex. enter stores a serial taken from a counter that only grows, and leave erases by
 * address. serialOf, find and contains look entries up under the lock. A look-up succeeds only
 * when address and serial both match, so a stale serial for a reused address finds nothing.
 */
#include "controller/ControllerRegistry.h"

#include <mutex>
#include <unordered_map>

namespace keltor {

namespace {

struct Entry {
    Steinberg::Vst::Controller* controller;
    int64_t serial;
};

// Controllers are made and destroyed on the host's main thread; the lock only
// keeps a look-up from another thread well defined.
struct Registry {
    std::mutex mutex;
    std::unordered_map<int64_t, Entry> controllers;
    int64_t lastSerial = 0;
};

Registry& registry()
{
    // Function-local static: built on first use and shared by every call.
    static Registry instance;
    return instance;
}

} // namespace

void ControllerRegistry::enter(Steinberg::Vst::Controller* controller)
{
    if (controller == nullptr)
        return;
    Registry& state = registry();
    const std::lock_guard lock(state.mutex);
    // Entering an address again replaces its entry with a new serial. For example, with lastSerial
    // at 4 the entry gets 5.
    state.controllers[identityOf(controller)] = Entry {controller, ++state.lastSerial};
}

void ControllerRegistry::leave(Steinberg::Vst::Controller* controller)
{
    Registry& state = registry();
    const std::lock_guard lock(state.mutex);
    state.controllers.erase(identityOf(controller));
}

int64_t ControllerRegistry::identityOf(const Steinberg::Vst::Controller* controller) noexcept
{
    return static_cast<int64_t>(reinterpret_cast<std::uintptr_t>(controller));
}

int64_t ControllerRegistry::serialOf(const Steinberg::Vst::Controller* controller)
{
    Registry& state = registry();
    const std::lock_guard lock(state.mutex);
    const auto found = state.controllers.find(identityOf(controller));
    // 0 doubles as "not registered", because serials start at 1.
    return found == state.controllers.end() || found->second.controller != controller ? 0 : found->second.serial;
}

Steinberg::Vst::Controller* ControllerRegistry::find(int64_t identity, int64_t serial)
{
    // Identity 0 or a serial below 1 can never match an entry, so they are refused without taking
    // the lock.
    if (identity == 0 || serial <= 0)
        return nullptr;
    Registry& state = registry();
    const std::lock_guard lock(state.mutex);
    const auto found = state.controllers.find(identity);
    return found == state.controllers.end() || found->second.serial != serial ? nullptr : found->second.controller;
}

bool ControllerRegistry::contains(const Steinberg::Vst::Controller* controller, int64_t serial)
{
    return controller != nullptr && find(identityOf(controller), serial) == controller;
}

} // namespace keltor
