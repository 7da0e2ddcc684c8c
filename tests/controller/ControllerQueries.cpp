/*
 * Turns the edit controller's host-facing queries into plain values for assertions. Parameter
 * infos are gathered by index, value text is converted between UTF-8 and the controller's 128-unit
 * strings in both directions, and currentValues reads each registered id in the order
 * parameterInfos returns.
 */
#include "ControllerQueries.h"

#include "host/Text.h"

#include <algorithm>

namespace keltor::test {

using namespace Steinberg;

std::vector<Vst::ParameterInfo> parameterInfos(Vst::IEditController& controller)
{
    std::vector<Vst::ParameterInfo> infos;
    for (int32 index = 0; index < controller.getParameterCount(); ++index) {
        Vst::ParameterInfo info{};
        // Indices whose info cannot be read are skipped, so the result may be shorter than
        // getParameterCount().
        if (controller.getParameterInfo(index, info) == kResultOk)
            infos.push_back(info);
    }
    return infos;
}

std::string utf8(const Vst::TChar* text)
{
    return host::toUtf8(text, 128);
}

std::optional<std::string> valueText(Vst::IEditController& controller, Vst::ParamID id, double normalized)
{
    Vst::String128 text{};
    if (controller.getParamStringByValue(id, normalized, text) != kResultOk)
        return std::nullopt;
    return utf8(text);
}

std::optional<double> valueFromText(Vst::IEditController& controller, Vst::ParamID id, const std::string& text)
{
    std::u16string wide = host::toUtf16(text);
    Vst::String128 typed{};
    // At most 127 units are copied so the zeroed last element stays the terminator; longer text is
    // cut.
    std::copy_n(wide.begin(), std::min<std::size_t>(wide.size(), 127), typed);
    Vst::ParamValue normalized = -1.0;
    if (controller.getParamValueByString(id, typed, normalized) != kResultOk)
        return std::nullopt;
    return normalized;
}

std::vector<double> currentValues(Vst::IEditController& controller)
{
    std::vector<double> values;
    for (const Vst::ParameterInfo& info : parameterInfos(controller))
        values.push_back(controller.getParamNormalized(info.id));
    return values;
}

} // namespace keltor::test
