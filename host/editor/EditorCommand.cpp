/*
 * Runs the `editor` command: parseEditorOptions turns the arguments into EditorOptions,
 * runEditorCommand loads the bundle and makes a plug-in instance, and showEditor applies the
 * requested parameters to its controller before creating the "editor" view. That view either goes
 * to runEditorWindow for an X11 window or is drawn through Keltor::IEditorProbe, which is opened
 * offscreen before renderPng, dumpTree and getZoom and closed after them. Every failure prints a
 * reason to `err` and gives a nonzero exit code.
 */
#include "host/editor/EditorCommand.h"

#include "host/BundleModule.h"
#include "host/PluginInstance.h"
#include "host/editor/EditorWindow.h"
#include "host/render/ParameterAssignment.h"
#include "sdk/EditorProbe.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <charconv>
#include <cmath>
#include <filesystem>

namespace keltor::host {

using namespace Steinberg;

namespace {

// Printed for --help and after every command-line error.
constexpr const char* kUsage =
    "usage: keltor-host editor BUNDLE OUT.png [options]\n"
    "       keltor-host editor BUNDLE --window [options]\n"
    "options:\n"
    "  --param NAME=VALUE   a parameter by title or id, value as the plug-in shows it\n"
    "  --zoom N             the editor's zoom in percent (100, 125, 150, 175, 200)\n"
    "  --language ja|en     the editor's language\n"
    "  --dump               print the editor's view tree\n"
    "  --window             open the editor in an X11 window instead of writing a PNG\n";

// "125", "125%" or "1.25" as a percentage.
std::optional<int> parseZoom(std::string text)
{
    // One trailing percent sign is dropped, so "125%" parses like "125".
    if (!text.empty() && text.back() == '%')
        text.pop_back();
    double value = 0;
    // The whole text must be one number: leftovers such as "125x" or "12 5" reject it, as do
    // infinite, zero and negative values.
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || rest != text.data() + text.size() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    // Values below 10 are read as factors: "1.25" gives 125 and "2" gives 200, while "125" stays
    // 125; the result is rounded to a whole percent.
    return static_cast<int>(std::lround(value < 10 ? value * 100 : value));
}

} // namespace

std::optional<EditorOptions> parseEditorOptions(const std::vector<std::string>& arguments, std::string& error)
{
    EditorOptions options;
    std::vector<std::string> positional;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Takes the next argument as this option's value by advancing the shared loop index, so it
        // is not seen again as an option or positional; at the end of the list it sets `error`
        // instead.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) {
                error = argument + " needs a value";
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (argument == "--window") {
            options.window = true;
        } else if (argument == "--dump") {
            options.dump = true;
        } else if (argument == "--param") {
            const std::optional<std::string> text = value();
            if (!text)
                return std::nullopt;
            const auto equals = text->find('=');
            // No '=' or an empty name ("=5") is refused, while an empty value ("Gain=") is kept;
            // only the first '=' splits, so the value may contain '='.
            if (equals == std::string::npos || equals == 0) {
                error = "--param takes NAME=VALUE, not \"" + *text + "\"";
                return std::nullopt;
            }
            options.parameters.push_back({text->substr(0, equals), text->substr(equals + 1), false});
        } else if (argument == "--zoom") {
            const std::optional<std::string> text = value();
            if (!text)
                return std::nullopt;
            const std::optional<int> percent = parseZoom(*text);
            if (!percent) {
                error = "--zoom takes a percentage such as 125, not \"" + *text + "\"";
                return std::nullopt;
            }
            // Zoom becomes a parameter named "Zoom" whose value is the percentage with a '%' sign:
            // "--zoom 1.5" turns into Zoom=150%.
            options.parameters.push_back({"Zoom", std::to_string(*percent) + "%", false});
        } else if (argument == "--language") {
            const std::optional<std::string> text = value();
            if (!text)
                return std::nullopt;
            if (*text != "ja" && *text != "en") {
                error = "--language takes ja or en, not \"" + *text + "\"";
                return std::nullopt;
            }
            // "ja" becomes the value text "1" and "en" becomes "0".
            options.parameters.push_back({"Language", *text == "ja" ? "1" : "0", true});
        } else if (argument.rfind("--", 0) == 0) {
            error = "unknown option " + argument;
            return std::nullopt;
        } else {
            positional.push_back(argument);
        }
    }
    // --window takes only the bundle; otherwise the bundle and the PNG path, in that order, and
    // both too many and too few are refused.
    const size_t expected = options.window ? 1 : 2;
    if (positional.size() != expected) {
        error = options.window ? "expected BUNDLE with --window" : "expected BUNDLE and OUT.png";
        return std::nullopt;
    }
    options.bundle = positional[0];
    if (!options.window)
        options.output = positional[1];
    return options;
}

int showEditor(Vst::IEditController& controller, const EditorOptions& options, std::ostream& out, std::ostream& err)
{
    // Parameters are set in command-line order before the view exists; the first one that does not
    // resolve ends the command with no view created.
    for (const ParameterSetting& setting : options.parameters) {
        std::string error;
        const std::optional<ParameterAssignment> assignment = resolveParameter(controller, setting, error);
        if (!assignment) {
            err << "error: " << error << "\n";
            return 1;
        }
        controller.setParamNormalized(assignment->id, assignment->normalized);
    }
    // owned() adopts the reference createView returns, so the view is released when `view` leaves
    // scope.
    IPtr<IPlugView> view = owned(controller.createView(Vst::ViewType::kEditor));
    if (!view) {
        err << "error: the plug-in gives no editor view (createView(\"editor\") returned null)\n";
        return 1;
    }
    ViewRect size;
    // Read once here and reported for both the window and the PNG; its result code is not checked.
    view->getSize(&size);
    if (options.window) {
        out << "editor window " << size.getWidth() << " x " << size.getHeight() << "; close the window to quit\n";
        return runEditorWindow(*view, err) ? 0 : 1;
    }
    IPtr<Keltor::IEditorProbe> probe;
    {
        void* found = nullptr;
        // A successful queryInterface hands over a reference, which owned() adopts.
        if (view->queryInterface(Keltor::IEditorProbe::iid, &found) == kResultOk && found)
            probe = owned(static_cast<Keltor::IEditorProbe*>(found));
    }
    if (!probe) {
        err << "error: the editor view cannot draw offscreen (it offers no Keltor::IEditorProbe)\n";
        return 1;
    }
    if (probe->openOffscreen() != kResultOk) {
        err << "error: the editor did not open offscreen\n";
        return 1;
    }
    // The result is kept without returning yet, so the dump and closeOffscreen still run when
    // rendering failed.
    const bool written = probe->renderPng(options.output.c_str()) == kResultOk;
    if (options.dump) {
        // The first dumpTree call, with no buffer, supplies the length; one extra byte holds the
        // terminator the second call writes, and pop_back removes it before printing.
        std::string dump(static_cast<size_t>(probe->dumpTree(nullptr, 0)) + 1, '\0');
        probe->dumpTree(dump.data(), static_cast<int32>(dump.size()));
        dump.pop_back();
        out << dump;
    }
    // Read while the view is still open offscreen; the factor is printed times 100 as a
    // percentage.
    const double zoom = probe->getZoom();
    probe->closeOffscreen();
    if (!written) {
        err << "error: could not write " << options.output << "\n";
        return 1;
    }
    std::error_code error;
    // The error_code overload does not throw; if it fails, the path is printed as given.
    const std::filesystem::path absolute = std::filesystem::absolute(options.output, error);
    out << "wrote " << (error ? options.output : absolute.lexically_normal().string()) << " ("
        << size.getWidth() << " x " << size.getHeight() << ", zoom " << zoom * 100 << "%)\n";
    return 0;
}

int runEditorCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    // Help is looked for anywhere before parsing, so "editor --help" succeeds without a bundle or
    // output path.
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            out << kUsage;
            return 0;
        }
    }
    std::string error;
    const std::optional<EditorOptions> options = parseEditorOptions(arguments, error);
    if (!options) {
        err << "error: " << error << "\n" << kUsage;
        // Exit code 2 marks a command-line error, apart from 1 for failures while loading or
        // showing.
        return 2;
    }
    std::unique_ptr<BundleModule> module = BundleModule::load(options->bundle, error);
    if (!module) {
        err << "error: " << error << "\n";
        return 1;
    }
    // Module and instance are locals here, so both outlive the showEditor call that uses the
    // controller.
    std::unique_ptr<PluginInstance> instance = PluginInstance::create(*module, error);
    if (!instance) {
        err << "error: " << error << "\n";
        return 1;
    }
    return showEditor(*instance->controller(), *options, out, err);
}

} // namespace keltor::host
