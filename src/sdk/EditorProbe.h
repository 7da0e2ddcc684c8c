// Keltor::IEditorProbe: what a test host asks of the plug-in's editor view (through
// IPlugView::queryInterface) to use it without a display: open it offscreen, draw it
// into a PNG, send it mouse, wheel and key events, move its clock on (tooltips) and
// read its view tree. Coordinates are window pixels (editor coordinates × zoom);
// button bits are VSTGUI::CButtonState's (kLButton 1<<1, kMButton 1<<2, kRButton 1<<3,
// kShift 1<<4, kControl 1<<5, kAlt 1<<6, kButton4 1<<8, kButton5 1<<9).
#pragma once

#include "pluginterfaces/base/funknown.h"

namespace Keltor {

class IEditorProbe : public Steinberg::FUnknown {
public:
    // Opens the view with no parent window (the frame draws offscreen), as attached()
    // would; kResultFalse when the view is already open.
    virtual Steinberg::tresult PLUGIN_API openOffscreen() = 0;
    // Closes an offscreen view, as removed() would.
    virtual Steinberg::tresult PLUGIN_API closeOffscreen() = 0;
    // Draws the open frame (views, open popups, the shown tooltip) into a PNG at window size.
    virtual Steinberg::tresult PLUGIN_API renderPng(const char* path) = 0;

    // Mouse events; the result is the toolkit's CMouseEventResult (-1 when not open).
    virtual Steinberg::int32 PLUGIN_API mouseDown(double x, double y, Steinberg::int32 buttons) = 0;
    virtual Steinberg::int32 PLUGIN_API mouseMoved(double x, double y, Steinberg::int32 buttons) = 0;
    virtual Steinberg::int32 PLUGIN_API mouseUp(double x, double y, Steinberg::int32 buttons) = 0;
    // A wheel step over (x, y) on the vertical axis; positive turns up. True when a view used it.
    virtual Steinberg::TBool PLUGIN_API mouseWheel(double x, double y, float distance,
                                                   Steinberg::int32 buttons) = 0;
    // Types UTF-8 text, one key event per code point; true when every key was used.
    virtual Steinberg::TBool PLUGIN_API keyText(const char* utf8) = 0;
    // A virtual key: the toolkit's VKEY_ values (1 Backspace, 4 Return, 6 Escape,
    // 9 End, 10 Home, 11 Left, 12 Up, 13 Right, 14 Down, 19 Enter, 22 Delete), with
    // the toolkit's MODIFIER_ bits (1 shift, 2 alt, 4 command, 8 control). True when
    // a view used it.
    virtual Steinberg::TBool PLUGIN_API keyVirtual(Steinberg::int32 virtualKey, Steinberg::int32 modifiers) = 0;
    // Moves the editor's clock on by `milliseconds`, in the 100 ms steps of its idle timer
    // (tooltip delays, redraws).
    virtual Steinberg::tresult PLUGIN_API advanceTime(Steinberg::uint32 milliseconds) = 0;
    // Writes the view tree (zero-terminated, cut to fit `size`) and returns the length of
    // the whole dump without the terminator; call with (nullptr, 0) to ask the length.
    // One line per view, two spaces of indent per level:
    //   CLASS [left,top,right,bottom] visible=0|1 mouse=0|1 transparent=0|1
    //   [tag=N value=V] [text="..."] [editing="..." caret=C selection=S,E]
    //   [tooltip="..."] [entries=N] [bitmap=NAME]
    // (editing: a text edit's entry, its caret and selection in code points)
    // (rectangles in editor coordinates, texts with \n and \" escaped); then
    //   Frame zoom=Z size=WxH tooltips=0|1 delay=MS
    //   Popup menu=CLASS@tag entries="A|B|..." (one line per open popup level)
    //   Tooltip text="..." (when one is shown)
    virtual Steinberg::int32 PLUGIN_API dumpTree(char* buffer, Steinberg::int32 size) = 0;
    // The frame's zoom factor (0 when not open).
    virtual double PLUGIN_API getZoom() = 0;
    // A character key (a Unicode code point) with the toolkit's MODIFIER_ bits, as a
    // key press with control held arrives (control+A: 'a' with 8). True when a view used it.
    virtual Steinberg::TBool PLUGIN_API keyCharacter(Steinberg::uint32 codePoint, Steinberg::int32 modifiers) = 0;

    static const Steinberg::FUID iid;
};

DECLARE_CLASS_IID(IEditorProbe, 0x4B656C74, 0x6F72456E, 0x50726F62, 0x65000001)
inline const Steinberg::FUID IEditorProbe::iid(IEditorProbe_iid);

} // namespace Keltor
