/*
 * Resolves a command-line parameter setting against the plug-in's edit controller. findParameter
 * picks the parameter by id or title. resolveParameter then turns the value text into a normalized
 * value: a 0..1 number when the setting is marked normalized, otherwise the controller's own text
 * parsing, with a plain-unit number as the fallback.
 */
#include "host/render/ParameterAssignment.h"

#include "host/Text.h"

#include <charconv>
#include <cmath>

namespace keltor::host {

using namespace Steinberg;

namespace {

std::optional<double> parseDouble(const std::string& text)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    // The whole text must be a finite number, so "0.5dB", "inf" and "nan" give nothing.
    if (error != std::errc() || rest != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<Vst::ParameterInfo> findParameter(Vst::IEditController& controller, const std::string& name)
{
    uint32 id = 0;
    const char* end = name.data() + name.size();
    const auto [rest, error] = std::from_chars(name.data(), end, id);
    // A name made only of digits is taken as an id, so "12" never matches a parameter titled "12".
    // Other names are compared with titles converted to UTF-8, and the first match in index order
    // wins.
    const bool byId = error == std::errc() && rest == end;
    for (int32 index = 0; index < controller.getParameterCount(); ++index) {
        Vst::ParameterInfo info {};
        if (controller.getParameterInfo(index, info) != kResultOk) {
            continue;
        }
        if (byId ? info.id == id : toUtf8(info.title, 128) == name) {
            return info;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<ParameterAssignment> resolveParameter(Vst::IEditController& controller, const ParameterSetting& setting,
                                                    std::string& error)
{
    const std::optional<Vst::ParameterInfo> info = findParameter(controller, setting.parameter);
    if (!info) {
        error = "no parameter \"" + setting.parameter + "\" (see keltor-host info)";
        return std::nullopt;
    }
    ParameterAssignment assignment {info->id, 0.0};
    const std::optional<double> number = parseDouble(setting.value);
    if (setting.normalized) {
        if (!number || *number < 0.0 || *number > 1.0) {
            error = "a normalized value is a number from 0 to 1, not \"" + setting.value + "\"";
            return std::nullopt;
        }
        assignment.normalized = *number;
        return assignment;
    }
    std::u16string text = toUtf16(setting.value);
    // The controller parses first, so list entries and text as it displays it work; its result
    // must also be finite.
    if (controller.getParamValueByString(info->id, text.data(), assignment.normalized) == kResultOk
        && std::isfinite(assignment.normalized)) {
        return assignment;
    }
    // This is the fallback for a bare number the controller would not parse: it is taken as a
    // plain value in the parameter's units and converted by the controller.
    if (number) {
        assignment.normalized = controller.plainParamToNormalized(info->id, *number);
        return assignment;
    }
    error = "\"" + setting.value + "\" is not a value of " + setting.parameter;
    return std::nullopt;
}

} // namespace keltor::host
