// The controller class the plug-in factory creates: adds the units "Root" and
// "Amp" and the amplifier's parameters 12 to 79 to the controller's registration.
#pragma once

#include "controller/Controller.h"

namespace Steinberg::Vst {

class KeltorController : public Controller {
public:
    KeltorController() = default;
    ~KeltorController() override = default;

    // A new controller with one reference, as the factory hands it to the host.
    static FUnknown* createInstance(void* context);

protected:
    void registerParameters() SMTG_OVERRIDE;
    GUIEditor* createEditor(FIDString name) SMTG_OVERRIDE;
};

} // namespace Steinberg::Vst
