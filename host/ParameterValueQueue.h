// IParamValueQueue for one parameter in one block. The point storage is
// reserved up front: adding points while a block is built never allocates;
// a full queue refuses further points.
#pragma once

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <vector>

namespace keltor::host {

// Owned by its ParameterChanges: reference counting is a no-op, as for the
// per-block objects a host keeps for the lifetime of its processing.
class ParameterValueQueue : public Steinberg::Vst::IParamValueQueue {
public:
    struct Point {
        Steinberg::int32 sampleOffset;
        Steinberg::Vst::ParamValue value;
    };

    explicit ParameterValueQueue(Steinberg::int32 capacity = 16);

    // Empties the queue and gives it a new id; keeps the reserved storage.
    void reset(Steinberg::Vst::ParamID id);
    Steinberg::int32 capacity() const { return static_cast<Steinberg::int32>(points.capacity()); }

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() SMTG_OVERRIDE;
    Steinberg::int32 PLUGIN_API getPointCount() SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) SMTG_OVERRIDE;
    // Keeps the points ordered by offset; a point at an offset already present
    // replaces that point's value.
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) SMTG_OVERRIDE;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;
    Steinberg::uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
    Steinberg::uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

private:
    Steinberg::Vst::ParamID id = 0;
    std::vector<Point> points;
};

} // namespace keltor::host
