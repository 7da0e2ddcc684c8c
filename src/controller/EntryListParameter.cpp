/*
 * Builds string-list parameters whose conversions go through the table row, not the base list's
 * own arithmetic. makeWithEntries constructs an empty list, appends each ASCII entry and then
 * applies the row default. The shown text and the plain value therefore follow the same row
 * conversion.
 */
#include "controller/EntryListParameter.h"

#include "controller/ParameterText.h"
#include "params/ParameterConversion.h"

#include "pluginterfaces/base/ustring.h"

#include <cstddef>

namespace keltor {

using namespace Steinberg;
using namespace Steinberg::Vst;

EntryListParameter::EntryListParameter(const ParameterSpec& row, const TChar* title, ParamID id, int32 flags,
                                       UnitID unitId)
: StringListParameter(title, id, nullptr, flags, unitId), tableRow(&row)
{
}

EntryListParameter* EntryListParameter::makeWithEntries(const ParameterSpec& row, std::string_view title, ParamID id,
                                                        int32 flags, UnitID unitId, OptionList entries)
{
    auto* list = new EntryListParameter(row, widenAscii(title).data(), id, flags, unitId);
    for (const char* entry : entries)
        list->appendAscii(entry);
    list->applyRowDefault();
    return list;
}

void EntryListParameter::appendAscii(std::string_view entry)
{
    appendString(widenAscii(entry).data());
}

void EntryListParameter::applyRowDefault()
{
    // The announced default and the current value are both derived from the row's plain default
    // through the row conversion.
    info.defaultNormalizedValue = toNormalized(tableRow->defaultValue);
    setNormalized(info.defaultNormalizedValue);
}

void EntryListParameter::toString(ParamValue normalized, String128 string) const
{
    // The plain value is used as the entry index. A row with more steps than texts can give an
    // index past the last entry. For example, 2 entries and plain value 3 give an empty text.
    const auto index = static_cast<std::size_t>(toPlain(normalized));
    if (index < strings.size())
        UString(string, str16BufferSize(String128)).assign(strings[index]);
    else
        string[0] = 0;
}

ParamValue EntryListParameter::toPlain(ParamValue normalized) const
{
    return plainFromNormalized(*tableRow, normalized);
}

ParamValue EntryListParameter::toNormalized(ParamValue plain) const
{
    return normalizedFromPlain(*tableRow, plain);
}

} // namespace keltor
