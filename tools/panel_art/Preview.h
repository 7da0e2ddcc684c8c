// A composite of the panel with every control drawn at its place and its default value, for looking
// at the art as the editor will show it (not part of the bundle).
#pragma once

#include "Canvas.h"

#include <string>

namespace PanelArt {

void writePreview(const Fonts& fonts, const std::string& path);

}  // namespace PanelArt
