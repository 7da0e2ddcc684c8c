// Helpers of the view-tree dump (CFrame::dumpTree).
#pragma once

#include <string>

namespace VSTGUI {

class CView;

// The text in double quotes with \, ", newlines and tabs escaped.
std::string quoteForDump(const std::string& text);
// The view's class name without the namespace ("CKnob", "CMenu").
std::string classNameForDump(const CView& view);

} // namespace VSTGUI
