#include "controller/DecimalRangeParameter.h"

#include "controller/ParameterText.h"
#include "params/ParameterConversion.h"

namespace keltor {

using namespace Steinberg;
using namespace Steinberg::Vst;

DecimalRangeParameter::DecimalRangeParameter(const ParameterSpec& row, std::string_view title, ParamID id,
                                             int32 flags, UnitID unitId)
: RangeParameter(widenAscii(title).data(), id, widenAscii(row.units).data(), row.minValue, row.maxValue,
                 row.defaultValue, 0, flags, unitId),
  tableRow(&row)
{
    setPrecision(kDisplayPrecision);
    // The base normalized the default with its own formula while it was being
    // built; use the one every later conversion uses, so that a stored default
    // reads back as exactly the announced default.
    info.defaultNormalizedValue = toNormalized(row.defaultValue);
    setNormalized(info.defaultNormalizedValue);
}

void DecimalRangeParameter::toString(ParamValue normalized, String128 string) const
{
    copyAsciiToString128(formatFixed(toPlain(normalized), getPrecision()), string);
}

bool DecimalRangeParameter::fromString(const TChar* string, ParamValue& normalized) const
{
    const std::optional<double> plain = parseNumber(string, tableRow->units);
    if (!plain)
        return false;
    normalized = toNormalized(*plain);
    return true;
}

ParamValue DecimalRangeParameter::toPlain(ParamValue normalized) const
{
    return plainFromNormalized(*tableRow, normalized);
}

ParamValue DecimalRangeParameter::toNormalized(ParamValue plain) const
{
    return normalizedFromPlain(*tableRow, plain);
}

} // namespace keltor
