// A host's key message (IPlugView::onKeyDown and onKeyUp) as the view toolkit's
// key code: the SDK's virtual key codes and modifier bits (KeyCodes.h) mapped to
// the toolkit's VKEY_ and MODIFIER_ values, the UTF-16 character to a code point.
#pragma once

#include "vstgui/Events.h"

#include "pluginterfaces/base/ftypes.h"

namespace Steinberg::Vst {

// `key` is the character typed (0 for none), `keyCode` a VirtualKeyCodes value (0 for
// none) and `modifiers` KeyModifier bits. A virtual key the toolkit knows gives its
// VKEY_ (with character 0, but ' ' for the space bar); the number pad's keys, the
// digit and letter codes and a plain character give the character with virt 0; the
// control characters Backspace, Tab, Return, Escape and Delete sent as characters
// give their virtual keys. False when the message names nothing the toolkit takes
// (a function key, a lone UTF-16 surrogate).
bool translateKeyMessage(char16 key, int16 keyCode, int16 modifiers, VSTGUI::VstKeyCode& result);

} // namespace Steinberg::Vst
