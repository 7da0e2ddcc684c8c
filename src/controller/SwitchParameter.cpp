/*
 * Implements a two-state parameter over a table row, whose conversions go through the row. The
 * shown text is the OffOnOptions entry at the plain value. Typed text is first matched exactly
 * against those texts and otherwise read as a number.
 */
#include "controller/SwitchParameter.h"

#include "controller/ParameterText.h"
#include "params/MenuTexts.h"
#include "params/ParameterConversion.h"

#include "pluginterfaces/base/ustring.h"

#include <cstddef>

namespace keltor {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// One step, so the host sees exactly two positions.
constexpr int32 kSwitchStepCount = 1;

} // namespace

SwitchParameter::SwitchParameter(const ParameterSpec& row, std::string_view title, ParamID id, int32 flags,
                                 UnitID unitId)
: Parameter(widenAscii(title).data(), id, widenAscii(row.units).data(), normalizedFromPlain(row, row.defaultValue),
            kSwitchStepCount, flags, unitId),
  tableRow(&row)
{
}

void SwitchParameter::toString(ParamValue normalized, String128 string) const
{
    const auto index = static_cast<std::size_t>(toPlain(normalized));
    copyAsciiToString128(OffOnOptions[index], string);
}

bool SwitchParameter::fromString(const TChar* string, ParamValue& normalized) const
{
    if (string == nullptr)
        return false;
    for (std::size_t index = 0; index < OffOnOptions.size(); ++index) {
        // An exact, case-sensitive comparison against each widened option text.
        if (strcmp16(string, widenAscii(OffOnOptions[index]).data()) == 0) {
            normalized = toNormalized(static_cast<double>(index));
            return true;
        }
    }
    const std::optional<double> plain = parseNumber(string, {});
    if (!plain)
        return false;
    // A typed number goes through sanitizePlainValue for this row before it is normalized.
    normalized = toNormalized(sanitizePlainValue(*tableRow, *plain));
    return true;
}

ParamValue SwitchParameter::toPlain(ParamValue normalized) const
{
    return plainFromNormalized(*tableRow, normalized);
}

ParamValue SwitchParameter::toNormalized(ParamValue plain) const
{
    return normalizedFromPlain(*tableRow, plain);
}

} // namespace keltor
