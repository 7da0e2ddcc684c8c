// `keltor-host editor`: the plug-in's editor through the bundle, as a DAW would
// show it: rendered offscreen to a PNG (through Keltor::IEditorProbe), or opened in
// a real X11 window (--window) until that window is closed.
#pragma once

#include "host/render/RenderOptions.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace keltor::host {

struct EditorOptions {
    std::string bundle;
    std::string output;   // the PNG; empty with --window
    bool window = false;
    bool dump = false;    // print the view tree
    std::vector<ParameterSetting> parameters;
};

// Nothing, with the reason in `error`, for a command line that does not fit.
std::optional<EditorOptions> parseEditorOptions(const std::vector<std::string>& arguments, std::string& error);

// Sets the options' parameters on `controller`, makes its "editor" view and renders it
// (or shows it in a window). 0 on success, 1 on failure (the reason on `err`).
int showEditor(Steinberg::Vst::IEditController& controller, const EditorOptions& options, std::ostream& out,
               std::ostream& err);

int runEditorCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace keltor::host
