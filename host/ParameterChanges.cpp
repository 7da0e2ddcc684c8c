/*
 * Holds a vector of queues built once in the constructor; used counts how many of them, from the
 * front, belong to the current block. addParameterData reuses a parameter's queue or claims the
 * next free one and resets it, and getParameterData exposes only the claimed queues.
 */
#include "host/ParameterChanges.h"

#include <algorithm>

namespace keltor::host {

using namespace Steinberg;

ParameterChanges::ParameterChanges(int32 queueCapacity, int32 pointsPerQueue)
{
    // At least one queue is kept, so a capacity of 0 gives 1.
    queues.reserve(static_cast<size_t>(std::max<int32>(queueCapacity, 1)));
    // reserve may grant more than was asked; filling up to capacity() makes every reserved slot a
    // constructed queue.
    while (queues.size() < queues.capacity())
        queues.emplace_back(pointsPerQueue);
}

bool ParameterChanges::addChange(Vst::ParamID id, int32 sampleOffset, Vst::ParamValue value)
{
    int32 index = 0;
    Vst::IParamValueQueue* queue = addParameterData(id, index);
    // Fails when no queue is free or the parameter's queue is full.
    return queue && queue->addPoint(sampleOffset, value, index) == kResultOk;
}

int32 PLUGIN_API ParameterChanges::getParameterCount()
{
    return used;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= used)
        return nullptr;
    return &queues[static_cast<size_t>(index)];
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const Vst::ParamID& id, int32& index)
{
    // Linear search, so each id gets at most one queue per block.
    for (int32 i = 0; i < used; ++i) {
        if (queues[static_cast<size_t>(i)].getParameterId() == id) {
            index = i;
            return &queues[static_cast<size_t>(i)];
        }
    }
    // When all queues are claimed, index is left unwritten.
    if (used == capacity())
        return nullptr;
    index = used++;
    ParameterValueQueue& queue = queues[static_cast<size_t>(index)];
    // Clears the points of an earlier block but keeps the queue's reserved storage.
    queue.reset(id);
    return &queue;
}

tresult PLUGIN_API ParameterChanges::queryInterface(const TUID iid, void** obj)
{
    // Each QUERY_INTERFACE returns at once on a match; only unknown ids get here.
    QUERY_INTERFACE(iid, obj, FUnknown::iid, Vst::IParameterChanges)
    QUERY_INTERFACE(iid, obj, Vst::IParameterChanges::iid, Vst::IParameterChanges)
    *obj = nullptr;
    return kNoInterface;
}

} // namespace keltor::host
