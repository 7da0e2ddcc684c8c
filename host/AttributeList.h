// IAttributeList handed to plug-ins through HostContext. Unlike the SDK's
// hosting example it keeps each value's type (a get of the wrong type fails)
// and lets the host read every entry back, so tests can inspect messages.
#pragma once

#include "pluginterfaces/vst/ivstattributes.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace keltor::host {

using AttributeValue = std::variant<int64_t, double, std::u16string, std::vector<uint8_t>>;
using AttributeMap = std::map<std::string, AttributeValue>;

class AttributeList : public Steinberg::Vst::IAttributeList {
public:
    AttributeList();
    virtual ~AttributeList();

    const AttributeMap& values() const { return entries; }

    Steinberg::tresult PLUGIN_API setInt(AttrID id, Steinberg::int64 value) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getInt(AttrID id, Steinberg::int64& value) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setFloat(AttrID id, double value) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getFloat(AttrID id, double& value) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setString(AttrID id, const Steinberg::Vst::TChar* string) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getString(AttrID id, Steinberg::Vst::TChar* string,
                                            Steinberg::uint32 sizeInBytes) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setBinary(AttrID id, const void* data, Steinberg::uint32 sizeInBytes) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getBinary(AttrID id, const void*& data, Steinberg::uint32& sizeInBytes) SMTG_OVERRIDE;

    DECLARE_FUNKNOWN_METHODS

private:
    template <typename Value>
    const Value* find(AttrID id) const;

    AttributeMap entries;
};

} // namespace keltor::host
