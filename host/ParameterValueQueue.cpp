/*
 * Keeps a parameter's points in a vector sorted by sample offset, with storage reserved once.
 * addPoint binary-searches for the offset, overwrites the value on an equal offset, and otherwise
 * inserts in order while capacity remains.
 */
#include "host/ParameterValueQueue.h"

#include <algorithm>

namespace keltor::host {

using namespace Steinberg;

ParameterValueQueue::ParameterValueQueue(int32 capacity)
{
    // At least one point can always be stored, so a capacity of 0 gives 1.
    points.reserve(static_cast<size_t>(std::max<int32>(capacity, 1)));
}

void ParameterValueQueue::reset(Vst::ParamID newId)
{
    id = newId;
    points.clear();
}

Vst::ParamID PLUGIN_API ParameterValueQueue::getParameterId()
{
    return id;
}

int32 PLUGIN_API ParameterValueQueue::getPointCount()
{
    return static_cast<int32>(points.size());
}

tresult PLUGIN_API ParameterValueQueue::getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    if (index < 0 || index >= getPointCount())
        return kInvalidArgument;
    const Point& point = points[static_cast<size_t>(index)];
    sampleOffset = point.sampleOffset;
    value = point.value;
    return kResultOk;
}

tresult PLUGIN_API ParameterValueQueue::addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    // Finds the first point whose offset is not less than the new one.
    const auto position = std::lower_bound(points.begin(), points.end(), sampleOffset,
                                           [](const Point& point, int32 offset) { return point.sampleOffset < offset; });
    // Replacing needs no free space, so it also works on a full queue.
    if (position != points.end() && position->sampleOffset == sampleOffset) {
        position->value = value;
        index = static_cast<int32>(position - points.begin());
        return kResultOk;
    }
    // Inserting into a full vector would reallocate, so a full queue refuses the point and leaves
    // index unwritten.
    if (points.size() == points.capacity())
        return kResultFalse;
    // With offsets {0, 64}, adding 32 gives position 1 and index 1, leaving {0, 32, 64}.
    index = static_cast<int32>(position - points.begin());
    points.insert(position, Point {sampleOffset, value});
    return kResultOk;
}

tresult PLUGIN_API ParameterValueQueue::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, FUnknown::iid, Vst::IParamValueQueue)
    QUERY_INTERFACE(iid, obj, Vst::IParamValueQueue::iid, Vst::IParamValueQueue)
    *obj = nullptr;
    return kNoInterface;
}

} // namespace keltor::host
