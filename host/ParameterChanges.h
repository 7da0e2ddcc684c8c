// IParameterChanges for one block: a fixed set of queues reserved up front,
// so filling it while blocks are processed never allocates.
#pragma once

#include "host/ParameterValueQueue.h"

#include <vector>

namespace keltor::host {

// Owned by the host's block: reference counting is a no-op.
class ParameterChanges : public Steinberg::Vst::IParameterChanges {
public:
    explicit ParameterChanges(Steinberg::int32 queueCapacity = 16, Steinberg::int32 pointsPerQueue = 16);

    // Empties the list for the next block; keeps the reserved queues.
    void clear() { used = 0; }
    Steinberg::int32 capacity() const { return static_cast<Steinberg::int32>(queues.size()); }

    // Convenience for tests and tools: adds one point to the parameter's queue.
    bool addChange(Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value);

    Steinberg::int32 PLUGIN_API getParameterCount() SMTG_OVERRIDE;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) SMTG_OVERRIDE;
    // Returns the parameter's existing queue, else a fresh one; null when all
    // queues are in use.
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) SMTG_OVERRIDE;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;
    Steinberg::uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
    Steinberg::uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

private:
    std::vector<ParameterValueQueue> queues;
    Steinberg::int32 used = 0;
};

} // namespace keltor::host
