// Reading the processor's component state: 88 items of 8 bytes (704 bytes), each
// an IEEE 754 double in little-endian byte order; item k is the plain value of
// parameter id k, item 0 is reserved.
#pragma once

#include "params/ParameterIds.h"

#include "pluginterfaces/base/ibstream.h"

#include <array>
#include <optional>

namespace keltor {

inline constexpr int32_t kComponentStateItemSize = 8;
inline constexpr int32_t kComponentStateSize = kParameterCount * kComponentStateItemSize;

using ComponentStateValues = std::array<double, kParameterCount>;

// All 88 items read from the stream's current position, or nothing when the
// stream cannot deliver 704 bytes. Values are returned as stored, unchecked.
std::optional<ComponentStateValues> readComponentState(Steinberg::IBStream& stream);

} // namespace keltor
