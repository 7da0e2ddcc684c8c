#include "host/RecordingComponentHandler.h"

namespace keltor::host {

using namespace Steinberg;

IMPLEMENT_FUNKNOWN_METHODS(RecordingComponentHandler, Vst::IComponentHandler, Vst::IComponentHandler::iid)

RecordingComponentHandler::RecordingComponentHandler()
{
    FUNKNOWN_CTOR
}

RecordingComponentHandler::~RecordingComponentHandler()
{
    FUNKNOWN_DTOR
}

tresult PLUGIN_API RecordingComponentHandler::beginEdit(Vst::ParamID id)
{
    recorded.push_back({HandlerCall::Kind::BeginEdit, id});
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::performEdit(Vst::ParamID id, Vst::ParamValue valueNormalized)
{
    recorded.push_back({HandlerCall::Kind::PerformEdit, id, valueNormalized});
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::endEdit(Vst::ParamID id)
{
    recorded.push_back({HandlerCall::Kind::EndEdit, id});
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::restartComponent(int32 flags)
{
    recorded.push_back({HandlerCall::Kind::RestartComponent, 0, 0.0, flags});
    return kResultOk;
}

} // namespace keltor::host
