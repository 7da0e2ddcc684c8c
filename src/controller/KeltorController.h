// Placeholder edit controller so the factory links; replaced by the real controller.
#pragma once

#include "public.sdk/source/vst/vsteditcontroller.h"

namespace Steinberg {
namespace Vst {

class KeltorController : public EditControllerEx1 {
public:
    static FUnknown* createInstance(void* context);
};

} // namespace Vst
} // namespace Steinberg
