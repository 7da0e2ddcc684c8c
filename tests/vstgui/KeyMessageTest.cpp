// A host's key messages (IPlugView::onKeyDown/onKeyUp: UTF-16 character, VST 3
// virtual key code, modifier bits) as the toolkit's key codes.
#include "sdk/KeyCodes.h"
#include "sdk/KeyMessage.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace Steinberg;
using namespace VSTGUI;

// One host key message (character, virtual key code, host modifier bits), followed by what
// translateKeyMessage must return and what it must leave in the VstKeyCode's virt, character and
// modifier fields.
struct KeyCase {
    char16 key;
    int16 keyCode;
    int16 modifiers;
    bool taken;
    uint8_t virt;
    int32_t character;
    uint8_t modifier;
};

// All four host modifier bits at once; with the toolkit set on the next line, the 'a' row checks
// that each host bit turns into its own toolkit bit.
constexpr int16 kAllModifiers = kShiftKey | kAlternateKey | kCommandKey | kControlKey;
constexpr uint8_t kAllToolkitModifiers = MODIFIER_SHIFT | MODIFIER_ALTERNATE | MODIFIER_COMMAND | MODIFIER_CONTROL;

// Rows show the rules of precedence. A character that is given wins over a numpad code (u'7' with
// KEY_NUMPAD7 gives only '7'). A control character gives a virtual key and character 0, even next
// to KEY_RETURN. Space fills both fields. Codes from VKEY_FIRST_ASCII count up from '0', so 'K' is
// VKEY_FIRST_ASCII + 27. A key that is not taken still reports its modifiers (KEY_SHIFT gives
// MODIFIER_SHIFT). A lone 0xD83D unit is refused.
const KeyCase kKeyCases[] = {
    // Characters typed.
    {u'5', 0, 0, true, 0, '5', 0},
    {u'a', 0, kAllModifiers, true, 0, 'a', kAllToolkitModifiers},
    {u'\u3042', 0, 0, true, 0, 0x3042, 0},
    {u'7', KEY_NUMPAD7, 0, true, 0, '7', 0},
    // Virtual keys the toolkit knows.
    {0, KEY_BACK, 0, true, VKEY_BACK, 0, 0},
    {0, KEY_TAB, 0, true, VKEY_TAB, 0, 0},
    {0, KEY_RETURN, 0, true, VKEY_RETURN, 0, 0},
    {0, KEY_ESCAPE, 0, true, VKEY_ESCAPE, 0, 0},
    {0, KEY_HOME, 0, true, VKEY_HOME, 0, 0},
    {0, KEY_END, 0, true, VKEY_END, 0, 0},
    {0, KEY_LEFT, kControlKey, true, VKEY_LEFT, 0, MODIFIER_CONTROL},
    {0, KEY_UP, kShiftKey, true, VKEY_UP, 0, MODIFIER_SHIFT},
    {0, KEY_RIGHT, kAlternateKey, true, VKEY_RIGHT, 0, MODIFIER_ALTERNATE},
    {0, KEY_DOWN, kCommandKey, true, VKEY_DOWN, 0, MODIFIER_COMMAND},
    {0, KEY_PAGEUP, 0, true, VKEY_PAGEUP, 0, 0},
    {0, KEY_PAGEDOWN, 0, true, VKEY_PAGEDOWN, 0, 0},
    {0, KEY_ENTER, 0, true, VKEY_ENTER, 0, 0},
    {0, KEY_INSERT, 0, true, VKEY_INSERT, 0, 0},
    {0, KEY_DELETE, 0, true, VKEY_DELETE, 0, 0},
    {u'\r', KEY_RETURN, 0, true, VKEY_RETURN, 0, 0},
    // The space bar is both.
    {0, KEY_SPACE, 0, true, VKEY_SPACE, ' ', 0},
    {u' ', KEY_SPACE, 0, true, VKEY_SPACE, ' ', 0},
    // Keys that type a character without one given.
    {0, KEY_NUMPAD0, 0, true, 0, '0', 0},
    {0, KEY_NUMPAD9, 0, true, 0, '9', 0},
    {0, KEY_DECIMAL, 0, true, 0, '.', 0},
    {0, KEY_SUBTRACT, 0, true, 0, '-', 0},
    {0, KEY_ADD, 0, true, 0, '+', 0},
    {0, KEY_EQUALS, 0, true, 0, '=', 0},
    {0, VKEY_FIRST_ASCII + ('3' - '0'), 0, true, 0, '3', 0},
    {0, VKEY_FIRST_ASCII + ('K' - '0'), 0, true, 0, 'K', 0},
    // Control characters sent alone.
    {u'\r', 0, 0, true, VKEY_RETURN, 0, 0},
    {u'\b', 0, 0, true, VKEY_BACK, 0, 0},
    {u'\t', 0, 0, true, VKEY_TAB, 0, 0},
    {0x1B, 0, 0, true, VKEY_ESCAPE, 0, 0},
    {0x7F, 0, 0, true, VKEY_DELETE, 0, 0},
    // Nothing the toolkit takes.
    {0, 0, 0, false, 0, 0, 0},
    {0, KEY_F1, 0, false, 0, 0, 0},
    {0, KEY_SHIFT, kShiftKey, false, 0, 0, MODIFIER_SHIFT},
    {0xD83D, 0, 0, false, 0, 0, 0},
};

TEST(KeyMessage, HostKeysBecomeTheToolkitsKeyCodes)
{
    for (const KeyCase& c : kKeyCases) {
        // The table has no case names, so the trace names a failing row by its three inputs.
        SCOPED_TRACE("key " + std::to_string(c.key) + " code " + std::to_string(c.keyCode) + " modifiers "
                     + std::to_string(c.modifiers));
        VstKeyCode code;
        // Seeded with a nonzero character, so that rows expecting 0 prove the field is written,
        // even for keys that are refused.
        code.character = 99;
        EXPECT_EQ(Vst::translateKeyMessage(c.key, c.keyCode, c.modifiers, code), c.taken);
        EXPECT_EQ(code.virt, c.virt);
        EXPECT_EQ(code.character, c.character);
        EXPECT_EQ(code.modifier, c.modifier);
    }
}

} // namespace
