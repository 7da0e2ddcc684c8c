/*
 * Makes the editor's text for a circuit part: partValue maps a tag's knob position through the
 * part's taper table, with fixed values at the ends of some parts, and formatWithUnitPrefix writes
 * the result with two decimals and a unit prefix through toFixedString.
 */
#include "editor/PartsValueText.h"

#include "params/ParameterIds.h"
#include "params/PartTapers.h"

#include <cmath>
#include <ios>
#include <locale>
#include <sstream>

namespace keltor {

std::string toFixedString(double value, int32_t decimals)
{
    std::ostringstream stream;
    // The classic locale keeps the decimal point a '.' whatever the host's locale is.
    stream.imbue(std::locale::classic());
    stream.setf(std::ios::fixed, std::ios::floatfield);
    stream.precision(decimals);
    stream << value;
    return stream.str();
}

std::string toFixedString(float value, int32_t decimals)
{
    return toFixedString(static_cast<double>(value), decimals);
}

std::string formatWithUnitPrefix(double value)
{
    // Checks run from the largest prefix down: 470000 gives 470 and "470.00k", while 6.8e-7 falls
    // in the nano range and gives "680.00n".
    const auto f = static_cast<float>(value);
    if (f == 0.0f || std::isnan(f))
        return "0.00";
    if (f >= 1e9f)
        return toFixedString(f * 1e-9f, 2) + "G";
    if (f >= 1e6f)
        return toFixedString(f * 1e-6f, 2) + "M";
    if (f >= 1000.0f)
        return toFixedString(f * 0.001f, 2) + "k";
    if (f >= 1e-9f && f < 1e-6f)
        return toFixedString(f * 1e9f, 2) + "n";
    if (f >= 1e-6f && f < 0.001f)
        return toFixedString(f * 1e6f, 2) + "u";
    if (f >= 1.0f)
        return toFixedString(f, 2);
    if (f >= 0.001f && f < 1.0f)
        return toFixedString(f * 1000.0f, 2) + "m";
    // Values under 1e-9, negatives included, land here in picofarads: 1e-11 gives "10.00p".
    return toFixedString(f * 1e12f, 2) + "p";
}

bool hasPartValue(int32_t tag)
{
    return tag >= R1 && tag <= C16 && partTaperOf(tag) != PartTaper::None;
}

double partValue(int32_t tag, double normalized, double position, double presenceType)
{
    switch (tag) {
    case R21:
        // The feedback resistor's ends: open loop and a short.
        if (normalized == 1.0)
            return 1e9;
        if (normalized == 0.0)
            return 0.0;
        break;
    case R34: case R35: case C1: case C2: case C7:
        // Position 0 leaves the part out.
        if (position == 0.0)
            return 0.0;
        break;
    default:
        break;
    }
    // The plain Presence Type, cut to an integer, picks the taper row.
    return lookupPartValue<double>(partTaperOf(tag), position, static_cast<int32_t>(presenceType));
}

} // namespace keltor
