/*
 * Implements the `info` command: it loads a bundle, prints the factory record and each class
 * record, then creates an instance and prints its controller's parameters, units and program
 * lists. Class records are extended with the second and third factory versions' data when the
 * bundle offers those interfaces. Flag fields are shown as the number followed by the names of the
 * known bits that are set, using one lookup table per kind of flag. Listings go to `out`; a
 * failure goes to `err` and ends the command with exit code 1.
 */
#include "host/tool/InfoCommand.h"

#include "host/BundleModule.h"
#include "host/PluginInstance.h"
#include "host/Text.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <ostream>
#include <utility>

namespace keltor::host {

using namespace Steinberg;

namespace {

using FlagName = std::pair<int32, const char*>;

// Each entry pairs one bit with its name; bits not listed still count in the printed number but
// get no name.
constexpr FlagName kFactoryFlagNames[] = {
    {PFactoryInfo::kClassesDiscardable, "kClassesDiscardable"},
    {PFactoryInfo::kLicenseCheck, "kLicenseCheck"},
    {PFactoryInfo::kComponentNonDiscardable, "kComponentNonDiscardable"},
    {PFactoryInfo::kUnicode, "kUnicode"},
};

constexpr FlagName kComponentFlagNames[] = {
    {Vst::kDistributable, "kDistributable"},
    {Vst::kSimpleModeSupported, "kSimpleModeSupported"},
};

constexpr FlagName kParameterFlagNames[] = {
    {Vst::ParameterInfo::kCanAutomate, "kCanAutomate"},
    {Vst::ParameterInfo::kIsReadOnly, "kIsReadOnly"},
    {Vst::ParameterInfo::kIsWrapAround, "kIsWrapAround"},
    {Vst::ParameterInfo::kIsList, "kIsList"},
    {Vst::ParameterInfo::kIsHidden, "kIsHidden"},
    {Vst::ParameterInfo::kIsProgramChange, "kIsProgramChange"},
    {Vst::ParameterInfo::kIsBypass, "kIsBypass"},
};

// "16 (kUnicode)", "0", "65537 (kCanAutomate|kIsBypass)".
template <size_t N>
std::string flagsText(int32 flags, const FlagName (&names)[N])
{
    // The separator starts as " (" and becomes "|" after the first name, so 65537 against the
    // parameter table appends " (kCanAutomate" and then "|kIsBypass".
    std::string text = std::to_string(flags);
    const char* separator = " (";
    for (const auto& [bit, name] : names) {
        if ((flags & bit) != 0) {
            text.append(separator).append(name);
            separator = "|";
        }
    }
    // The separator is "|" only when at least one name was appended, so a lone number gets no
    // parentheses.
    if (separator[0] == '|')
        text.append(")");
    return text;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

template <size_t N>
std::string quoted(const char8 (&field)[N])
{
    // Fixed-size char8 fields are converted with their full array size N.
    return quoted(fieldText(field, N));
}

template <size_t N>
std::string quoted(const char16 (&field)[N])
{
    return quoted(toUtf8(field, N));
}

void printFactory(IPluginFactory& factory, std::ostream& out)
{
    PFactoryInfo info {};
    factory.getFactoryInfo(&info);
    out << "Factory\n"
        << "  vendor: " << quoted(info.vendor) << "\n"
        << "  url: " << quoted(info.url) << "\n"
        << "  email: " << quoted(info.email) << "\n"
        << "  flags: " << flagsText(info.flags, kFactoryFlagNames) << "\n";
}

void printClass(BundleModule& module, int32 index, std::ostream& out)
{
    PClassInfo info {};
    module.factory()->getClassInfo(index, &info);
    // Only audio-effect classes get their class flags decoded by name; the flags of other
    // categories are printed as a bare number.
    const bool isComponent = fieldText(info.category, PClassInfo::kCategorySize) == kVstAudioEffectClass;
    const std::string cardinality = info.cardinality == PClassInfo::kManyInstances
        ? std::to_string(info.cardinality) + " (kManyInstances)"
        : std::to_string(info.cardinality);

    out << "Class " << index << "\n"
        << "  class id: " << classIdToHex(info.cid) << "\n"
        << "  category: " << quoted(info.category) << "\n"
        << "  name: " << quoted(info.name) << "\n";
    // The unicode name is printed only when the factory offers the third interface and the call
    // succeeds.
    if (auto factory3 = module.factory3()) {
        PClassInfoW unicode {};
        if (factory3->getClassInfoUnicode(index, &unicode) == kResultOk)
            out << "  unicode name: " << quoted(unicode.name) << "\n";
    }
    out << "  cardinality: " << cardinality << "\n";
    if (auto factory2 = module.factory2()) {
        PClassInfo2 info2 {};
        // The extended record is printed only when the second interface exists and returns
        // kResultOk.
        if (factory2->getClassInfo2(index, &info2) == kResultOk) {
            out << "  class flags: "
                << (isComponent ? flagsText(static_cast<int32>(info2.classFlags), kComponentFlagNames)
                                : std::to_string(info2.classFlags))
                << "\n"
                << "  subcategories: " << quoted(info2.subCategories) << "\n"
                << "  vendor: " << quoted(info2.vendor) << "\n"
                << "  version: " << quoted(info2.version) << "\n"
                << "  SDK version: " << quoted(info2.sdkVersion) << "\n";
        }
    }
}

void printParameters(Vst::IEditController& controller, std::ostream& out)
{
    const int32 count = controller.getParameterCount();
    // A controller with no parameters, or a negative count, prints no section at all.
    if (count <= 0)
        return;
    out << "Parameters: " << count << "\n";
    for (int32 i = 0; i < count; ++i) {
        Vst::ParameterInfo info {};
        // A failing index is noted and the listing goes on with the next one.
        if (controller.getParameterInfo(i, info) != kResultOk) {
            out << "  #" << i << ": getParameterInfo failed\n";
            continue;
        }
        out << "  id=" << info.id << " title=" << quoted(info.title) << " units=" << quoted(info.units)
            << " flags=" << flagsText(info.flags, kParameterFlagNames) << " steps=" << info.stepCount
            << " default=" << info.defaultNormalizedValue << " unit=" << info.unitId << "\n";
    }
}

void printUnits(Vst::IEditController& controller, std::ostream& out)
{
    // Queries IUnitInfo on the controller; a controller without it prints neither units nor
    // program lists.
    FUnknownPtr<Vst::IUnitInfo> units(&controller);
    if (!units)
        return;
    if (const int32 count = units->getUnitCount(); count > 0) {
        out << "Units: " << count << "\n";
        for (int32 i = 0; i < count; ++i) {
            Vst::UnitInfo info {};
            if (units->getUnitInfo(i, info) == kResultOk)
                out << "  id=" << info.id << " parent=" << info.parentUnitId << " name=" << quoted(info.name)
                    << " programList=" << info.programListId << "\n";
        }
    }
    if (const int32 count = units->getProgramListCount(); count > 0) {
        out << "Program lists: " << count << "\n";
        for (int32 i = 0; i < count; ++i) {
            Vst::ProgramListInfo info {};
            if (units->getProgramListInfo(i, info) == kResultOk)
                out << "  id=" << info.id << " name=" << quoted(info.name) << " programs=" << info.programCount
                    << "\n";
        }
    }
}

} // namespace

int runInfoCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    // main passes exactly one argument for `info`, so at(0) always finds the bundle path.
    const std::string& bundlePath = arguments.at(0);
    std::string error;
    auto module = BundleModule::load(bundlePath, error);
    if (!module) {
        err << "keltor-host: " << error << "\n";
        return 1;
    }
    IPluginFactory* factory = module->factory();
    if (!factory) {
        err << "keltor-host: GetPluginFactory of " << module->binaryPath() << " returned no factory\n";
        return 1;
    }

    printFactory(*factory, out);
    // countClasses is called again on each iteration of the loop.
    for (int32 i = 0; i < factory->countClasses(); ++i)
        printClass(*module, i, out);

    // The factory and class listings are already written, so a failure to create an instance still
    // leaves them in the output before returning 1.
    auto instance = PluginInstance::create(*module, error);
    if (!instance) {
        err << "keltor-host: cannot set up an instance: " << error << "\n";
        return 1;
    }
    printParameters(*instance->controller(), out);
    printUnits(*instance->controller(), out);
    return 0;
}

} // namespace keltor::host
