// The circuit-part value texts of the editor: a part's value in ohms or farads
// from its knob position, written with two decimals and a unit prefix
// (470.00k, 680.00n). Numbers are written in the C locale.
#pragma once

#include <cstdint>
#include <string>

namespace keltor {

// `value` in fixed notation with `decimals` digits after the point.
std::string toFixedString(double value, int32_t decimals);
std::string toFixedString(float value, int32_t decimals);

// Two decimals and the prefix letter G, M, k, m, u, n or p (none from 1 to 1000).
std::string formatWithUnitPrefix(double value);

// Whether the tag (29..79) has a tabled part value.
bool hasPartValue(int32_t tag);
// The part value of a circuit-part tag from its normalized value, its plain
// knob position and the plain Presence Type (which picks the VR8 table).
double partValue(int32_t tag, double normalized, double position, double presenceType);

} // namespace keltor
