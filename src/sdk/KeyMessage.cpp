/*
 * Translates a host key message (a UTF-16 character, a virtual key code and modifier flags) into
 * the toolkit's VstKeyCode. A virtual key from the key code takes priority. Failing that, and only
 * when the host sent no key code, a lone control character is mapped to its virtual key. Otherwise
 * the character comes from `key`, or is derived from the key code when `key` is zero. The result
 * tells whether anything is worth delivering.
 */
#include "sdk/KeyMessage.h"

#include "sdk/KeyCodes.h"

#include <cstdint>

namespace Steinberg::Vst {

namespace {

// The toolkit's virtual key of a host's virtual key code, 0 when it has none.
uint8_t virtualKeyOf(int16 keyCode)
{
    switch (keyCode) {
    case KEY_BACK: return VSTGUI::VKEY_BACK;
    case KEY_TAB: return VSTGUI::VKEY_TAB;
    case KEY_CLEAR: return VSTGUI::VKEY_CLEAR;
    case KEY_RETURN: return VSTGUI::VKEY_RETURN;
    case KEY_PAUSE: return VSTGUI::VKEY_PAUSE;
    case KEY_ESCAPE: return VSTGUI::VKEY_ESCAPE;
    case KEY_SPACE: return VSTGUI::VKEY_SPACE;
    case KEY_NEXT: return VSTGUI::VKEY_NEXT;
    case KEY_END: return VSTGUI::VKEY_END;
    case KEY_HOME: return VSTGUI::VKEY_HOME;
    case KEY_LEFT: return VSTGUI::VKEY_LEFT;
    case KEY_UP: return VSTGUI::VKEY_UP;
    case KEY_RIGHT: return VSTGUI::VKEY_RIGHT;
    case KEY_DOWN: return VSTGUI::VKEY_DOWN;
    case KEY_PAGEUP: return VSTGUI::VKEY_PAGEUP;
    case KEY_PAGEDOWN: return VSTGUI::VKEY_PAGEDOWN;
    case KEY_SELECT: return VSTGUI::VKEY_SELECT;
    case KEY_PRINT: return VSTGUI::VKEY_PRINT;
    case KEY_ENTER: return VSTGUI::VKEY_ENTER;
    case KEY_SNAPSHOT: return VSTGUI::VKEY_SNAPSHOT;
    case KEY_INSERT: return VSTGUI::VKEY_INSERT;
    case KEY_DELETE: return VSTGUI::VKEY_DELETE;
    default: return 0;
    }
}

// The character a virtual key code types, 0 when it types none.
int32_t characterOfKeyCode(int16 keyCode)
{
    if (keyCode >= KEY_NUMPAD0 && keyCode <= KEY_NUMPAD9)
        return '0' + (keyCode - KEY_NUMPAD0);
    // This covers the codes from VKEY_FIRST_ASCII up to the one for 'Z', mapped in order onto '0'
    // to 'Z': VKEY_FIRST_ASCII + 17 gives '0' + 17, which is 'A'.
    if (keyCode >= VKEY_FIRST_ASCII && keyCode <= VKEY_FIRST_ASCII + ('Z' - '0'))
        return '0' + (keyCode - VKEY_FIRST_ASCII);
    switch (keyCode) {
    case KEY_SPACE: return ' ';
    case KEY_MULTIPLY: return '*';
    case KEY_ADD: return '+';
    case KEY_SUBTRACT: return '-';
    case KEY_DECIMAL: return '.';
    case KEY_DIVIDE: return '/';
    case KEY_EQUALS: return '=';
    default: return 0;
    }
}

// The virtual key of a control character some hosts send as the character alone.
uint8_t virtualKeyOfControlCharacter(char16 key)
{
    switch (key) {
    case 0x08: return VSTGUI::VKEY_BACK;
    case 0x09: return VSTGUI::VKEY_TAB;
    case 0x0D: return VSTGUI::VKEY_RETURN;
    case 0x1B: return VSTGUI::VKEY_ESCAPE;
    case 0x7F: return VSTGUI::VKEY_DELETE;
    default: return 0;
    }
}

uint8_t modifiersOf(int16 modifiers)
{
    // Only the four known host flags are carried over; any other bits in `modifiers` are dropped.
    uint8_t bits = 0;
    if (modifiers & kShiftKey)
        bits |= VSTGUI::MODIFIER_SHIFT;
    if (modifiers & kAlternateKey)
        bits |= VSTGUI::MODIFIER_ALTERNATE;
    if (modifiers & kCommandKey)
        bits |= VSTGUI::MODIFIER_COMMAND;
    if (modifiers & kControlKey)
        bits |= VSTGUI::MODIFIER_CONTROL;
    return bits;
}

// A lone UTF-16 surrogate half is not a whole code point, so it is never passed on as a character.
bool isSurrogate(char16 key)
{
    return key >= 0xD800 && key <= 0xDFFF;
}

} // namespace

bool translateKeyMessage(char16 key, int16 keyCode, int16 modifiers, VSTGUI::VstKeyCode& result)
{
    // Resetting first means no field from an earlier call survives into this result.
    result = VSTGUI::VstKeyCode();
    result.modifier = modifiersOf(modifiers);
    result.virt = virtualKeyOf(keyCode);
    // The control-character fallback applies only when keyCode is 0, so a host key code that has
    // no toolkit key is not reinterpreted.
    if (result.virt == 0 && keyCode == 0)
        result.virt = virtualKeyOfControlCharacter(key);
    if (result.virt != 0) {
        // Space is the one virtual key that also carries its character.
        if (result.virt == VSTGUI::VKEY_SPACE)
            result.character = ' ';
        return true;
    }
    // A surrogate `key` is non-zero, so the key-code branch is skipped too: key 0xD83D leaves
    // character 0 and the call returns false.
    if (key != 0 && !isSurrogate(key))
        result.character = key;
    else if (key == 0)
        result.character = characterOfKeyCode(keyCode);
    return result.character != 0;
}

} // namespace Steinberg::Vst
