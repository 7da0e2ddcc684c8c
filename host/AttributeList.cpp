/*
 * Stores each attribute under its id string in a map of typed variants. A setter replaces whatever
 * value the id held, of any type. A getter succeeds only when the stored alternative matches the
 * type it asks for. Every lookup goes through find, which returns null for a null id, a missing id
 * or a type mismatch, so the getters then return kResultFalse and leave their outputs unwritten;
 * getBinary alone zeroes its size.
 */
#include "host/AttributeList.h"

#include <algorithm>
#include <cstring>

namespace keltor::host {

using namespace Steinberg;

IMPLEMENT_FUNKNOWN_METHODS(AttributeList, Vst::IAttributeList, Vst::IAttributeList::iid)

AttributeList::AttributeList()
{
    FUNKNOWN_CTOR
}

AttributeList::~AttributeList()
{
    FUNKNOWN_DTOR
}

template <typename Value>
const Value* AttributeList::find(AttrID id) const
{
    // A std::string key cannot be built from a null pointer, so a null id is treated as absent.
    if (!id)
        return nullptr;
    const auto entry = entries.find(id);
    // get_if yields null when the entry holds another alternative, so getFloat on an id stored
    // through setInt fails rather than converting.
    return entry == entries.end() ? nullptr : std::get_if<Value>(&entry->second);
}

tresult PLUGIN_API AttributeList::setInt(AttrID id, int64 value)
{
    if (!id)
        return kInvalidArgument;
    // The braced int64_t picks the variant's integer alternative exactly; the assignment replaces
    // any earlier value stored under this id.
    entries[id] = int64_t {value};
    return kResultOk;
}

tresult PLUGIN_API AttributeList::getInt(AttrID id, int64& value)
{
    const auto* stored = find<int64_t>(id);
    if (!stored)
        return kResultFalse;
    value = *stored;
    return kResultOk;
}

tresult PLUGIN_API AttributeList::setFloat(AttrID id, double value)
{
    if (!id)
        return kInvalidArgument;
    entries[id] = value;
    return kResultOk;
}

tresult PLUGIN_API AttributeList::getFloat(AttrID id, double& value)
{
    const auto* stored = find<double>(id);
    if (!stored)
        return kResultFalse;
    value = *stored;
    return kResultOk;
}

tresult PLUGIN_API AttributeList::setString(AttrID id, const Vst::TChar* string)
{
    if (!id || !string)
        return kInvalidArgument;
    // Copies up to the first zero character, so the list owns the text and the caller's buffer may
    // be reused at once.
    entries[id] = std::u16string(reinterpret_cast<const char16_t*>(string));
    return kResultOk;
}

tresult PLUGIN_API AttributeList::getString(AttrID id, Vst::TChar* string, uint32 sizeInBytes)
{
    const auto* stored = find<std::u16string>(id);
    // Capacity is counted in characters: 256 bytes give 128, and a buffer smaller than one
    // character gives 0 and fails.
    const uint32 capacity = sizeInBytes / sizeof(Vst::TChar);
    if (!stored || !string || capacity == 0)
        return kResultFalse;
    // Truncated to the caller's buffer, always terminated.
    const size_t length = std::min<size_t>(stored->size(), capacity - 1);
    // The length is at most capacity - 1, leaving room for the terminator: with capacity 128 and
    // 200 stored characters, 127 are copied and string[127] is set to 0.
    std::memcpy(string, stored->data(), length * sizeof(Vst::TChar));
    string[length] = 0;
    return kResultOk;
}

tresult PLUGIN_API AttributeList::setBinary(AttrID id, const void* data, uint32 sizeInBytes)
{
    // Null data is accepted only with a size of 0, which stores an empty vector.
    if (!id || (!data && sizeInBytes > 0))
        return kInvalidArgument;
    const auto* bytes = static_cast<const uint8_t*>(data);
    entries[id] = std::vector<uint8_t>(bytes, bytes + sizeInBytes);
    return kResultOk;
}

tresult PLUGIN_API AttributeList::getBinary(AttrID id, const void*& data, uint32& sizeInBytes)
{
    const auto* stored = find<std::vector<uint8_t>>(id);
    if (!stored) {
        // On a miss only the size is zeroed; data keeps whatever the caller passed in.
        sizeInBytes = 0;
        return kResultFalse;
    }
    // The pointer refers to the map's own storage and stays valid until this id is set again or
    // the list is destroyed.
    data = stored->data();
    sizeInBytes = static_cast<uint32>(stored->size());
    return kResultOk;
}

} // namespace keltor::host
