// Class identifiers of the processor and the controller. Stored projects name the
// processor class by its id and the processor names the controller's: never change them.
#pragma once

#include "pluginterfaces/base/funknown.h"

namespace keltor {

inline const Steinberg::FUID ProcessorUID(0x5BCB3B8F, 0x24274B73, 0x8E7BEA61, 0x8C8EAC9A);
inline const Steinberg::FUID ControllerUID(0x78172935, 0x18044B07, 0x88A8A1F2, 0xAC315988);

} // namespace keltor
