// The two presence circuits: the plain value of Presence Type (id 26).
// (The name PresenceType is taken by the parameter id in ParameterIds.h.)
#pragma once

#include <cstdint>

namespace keltor {

enum class PresenceCircuit : int32_t {
    Model1959 = 0, // "1959/1987"
    Model2203 = 1, // "2203/2204"
};

} // namespace keltor
