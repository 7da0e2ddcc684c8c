#include "controller/KeltorController.h"

namespace Steinberg {
namespace Vst {

FUnknown* KeltorController::createInstance(void* context)
{
    return static_cast<IEditController*>(new KeltorController());
}

} // namespace Vst
} // namespace Steinberg
