// Controller: reading the processor's component state.
#include "controller/Controller.h"

#include "controller/ComponentStateReader.h"
#include "params/ParameterConversion.h"
#include "params/ParameterIds.h"
#include "params/ParameterTable.h"

#include <cstddef>

namespace Steinberg::Vst {

tresult PLUGIN_API Controller::setComponentState(IBStream* state)
{
    // Until the processor has linked, every state hand-over also introduces the
    // controller to it, whatever the stream holds.
    if (busFlags == nullptr)
        sendAddress();
    if (state == nullptr)
        return kResultFalse;

    // The whole state first: a short or unreadable stream changes nothing.
    const std::optional<keltor::ComponentStateValues> values = keltor::readComponentState(*state);
    if (!values)
        return kResultFalse;

    expectLatencySettings(*values);
    // Item 0 is reserved; the preset index is not part of the state.
    for (int32 id = keltor::Bypass; id < keltor::kParameterCount; ++id)
        applyComponentStateValue(id, (*values)[static_cast<std::size_t>(id)]);
    return kResultOk;
}

void Controller::applyComponentStateValue(int32 id, double plain)
{
    const auto tag = static_cast<ParamID>(id);
    // Ids that are not available have no parameter: their stored values mean nothing.
    if (getParameterObject(tag) == nullptr)
        return;
    const double valid = keltor::sanitizePlainValue(keltor::ParameterTable[static_cast<std::size_t>(id)], plain);
    setParamNormalized(tag, plainParamToNormalized(tag, valid));
}

} // namespace Steinberg::Vst
