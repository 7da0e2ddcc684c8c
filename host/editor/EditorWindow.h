// A tiny standalone editor host: an X11 top-level window holding a plug-in view,
// a plug frame that resizes the window when the view asks and offers the run loop,
// and the run loop driven against the real clock until the window is closed.
#pragma once

#include "pluginterfaces/gui/iplugview.h"

#include <ostream>

namespace keltor::host {

// Attaches `view` to a new top-level window and serves it until the user closes the
// window (or `maxMilliseconds` pass, when not 0). False, with the reason on `err`,
// when no X display answers or the view refuses the window.
bool runEditorWindow(Steinberg::IPlugView& view, std::ostream& err, unsigned long maxMilliseconds = 0);

} // namespace keltor::host
