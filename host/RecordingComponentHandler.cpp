/*
 * Appends each IComponentHandler call to a list in arrival order and answers kResultOk. When
 * forwarding is set, performEdit also looks the parameter up in the controller and queues
 * automatable values into a ParameterChanges at offset 0. queryInterface checks for the offered
 * run loop before the handler's own interfaces.
 */
#include "host/RecordingComponentHandler.h"

namespace keltor::host {

using namespace Steinberg;

IMPLEMENT_REFCOUNT(RecordingComponentHandler)

RecordingComponentHandler::RecordingComponentHandler()
{
    FUNKNOWN_CTOR
}

RecordingComponentHandler::~RecordingComponentHandler()
{
    FUNKNOWN_DTOR
}

tresult PLUGIN_API RecordingComponentHandler::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    // The run loop is answered only while one is offered. It gets an addRef because the caller now
    // holds a reference.
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid) && runLoop) {
        runLoop->addRef();
        *obj = runLoop;
        return kResultOk;
    }
    QUERY_INTERFACE(iid, obj, FUnknown::iid, Vst::IComponentHandler)
    QUERY_INTERFACE(iid, obj, Vst::IComponentHandler::iid, Vst::IComponentHandler)
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API RecordingComponentHandler::beginEdit(Vst::ParamID id)
{
    recorded.push_back({HandlerCall::Kind::BeginEdit, id});
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::performEdit(Vst::ParamID id, Vst::ParamValue valueNormalized)
{
    recorded.push_back({HandlerCall::Kind::PerformEdit, id, valueNormalized});
    // Forwarding needs both a target and an automatable flag; isAutomatable also answers false
    // when no source controller is set.
    if (editsTo != nullptr && isAutomatable(id))
        editsTo->addChange(id, 0, valueNormalized);
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::endEdit(Vst::ParamID id)
{
    recorded.push_back({HandlerCall::Kind::EndEdit, id});
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::restartComponent(int32 flags)
{
    // Id and value stay zero for restarts, so comparing HandlerCall values with == matches on kind
    // and flags alone.
    recorded.push_back({HandlerCall::Kind::RestartComponent, 0, 0.0, flags});
    return kResultOk;
}

size_t RecordingComponentHandler::restartsWith(int32 flags) const
{
    size_t count = 0;
    for (const HandlerCall& call : recorded) {
        // Any shared bit counts: a restart with flags 0x3 is counted for a query of 0x1 and for
        // one of 0x2.
        count += call.kind == HandlerCall::Kind::RestartComponent && (call.flags & flags) != 0;
    }
    return count;
}

bool RecordingComponentHandler::isAutomatable(Vst::ParamID id) const
{
    if (editsFrom == nullptr)
        return false;
    // Scans the controller's whole parameter list on each edit. An id that is not found, or whose
    // getParameterInfo fails, counts as not automatable.
    for (int32 index = 0; index < editsFrom->getParameterCount(); ++index) {
        Vst::ParameterInfo info {};
        if (editsFrom->getParameterInfo(index, info) == kResultOk && info.id == id)
            return (info.flags & Vst::ParameterInfo::kCanAutomate) != 0;
    }
    return false;
}

} // namespace keltor::host
