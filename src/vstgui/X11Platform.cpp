// The frame on screen: an xcb child window of the host's window, painted from an
// offscreen image, with its own X connection whose events the host's run loop
// hands to CFrame::handlePlatformEvents. The window is an XEmbed client: it carries
// _XEMBED_INFO, takes the embedder's messages and asks it for the keyboard focus.
#include "vstgui/FrameInternals.h"
#include "vstgui/X11Clipboard.h"

#include <cairo-xcb.h>
#include <cairo.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace VSTGUI {
namespace {

// A press of the same button within 300 ms of the last press is marked a double click.
constexpr uint32_t kDoubleClickMs = 300;

// XEmbed protocol version 0. The window maps itself (most Linux hosts do not speak
// XEmbed and expect that), so it announces no XEMBED_MAPPED flag: an embedder that
// sees the flag maps the window itself and refuses one that is mapped already.
constexpr uint32_t kXEmbedVersion = 0;
constexpr uint32_t kXEmbedFlags = 0;

// XEmbed messages (ClientMessage of type _XEMBED; data32: time, message, detail, data1, data2).
constexpr uint32_t kXEmbedEmbeddedNotify = 0;
// REQUEST_FOCUS goes in data32[1] of an _XEMBED message.
constexpr uint32_t kXEmbedRequestFocus = 3;

// Creates the atom if it is missing; XCB_ATOM_NONE when there is no reply.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Searches every depth of every screen; null when no visual has this id.
xcb_visualtype_t* findVisual(xcb_connection_t* connection, xcb_visualid_t id)
{
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem; xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == id)
                    return visuals.data;
            }
        }
    }
    return nullptr;
}

// Mod1 is reported as Alt; Lock, NumLock and the other modifiers are dropped.
int32_t modifiersOf(uint16_t state)
{
    int32_t bits = 0;
    if (state & XCB_MOD_MASK_SHIFT)
        bits |= kShift;
    if (state & XCB_MOD_MASK_CONTROL)
        bits |= kControl;
    if (state & XCB_MOD_MASK_1)
        bits |= kAlt;
    return bits;
}

// Only buttons 1 to 3, held while the event happened, are reported.
int32_t heldButtonsOf(uint16_t state)
{
    int32_t bits = 0;
    if (state & XCB_BUTTON_MASK_1)
        bits |= kLButton;
    if (state & XCB_BUTTON_MASK_2)
        bits |= kMButton;
    if (state & XCB_BUTTON_MASK_3)
        bits |= kRButton;
    return bits;
}

// Keypad keysyms (KP_Space to KP_9): NumLock picks their second column.
bool isKeypadSymbol(xcb_keysym_t symbol)
{
    return symbol >= 0xff80 && symbol <= 0xffbd;
}

// Buttons 4 to 7 (the wheel) and any unlisted button give 0; handle turns wheel presses into wheel
// events before this is used.
int32_t buttonOf(xcb_button_t detail)
{
    switch (detail) {
    case 1: return kLButton;
    case 2: return kMButton;
    case 3: return kRButton;
    case 8: return kButton4;
    case 9: return kButton5;
    default: return 0;
    }
}

// Owns the X connection, the frame's child window, its cairo surface and one override-redirect
// window per open popup level, and releases them all in its destructor.
class X11Window final : public CFrame::Platform {
public:
    X11Window(CFrame& frame, xcb_connection_t* connection, xcb_screen_t* screen, xcb_window_t window,
              xcb_visualtype_t* visual, xcb_atom_t xembedAtom, int width, int height)
        : frame(frame), connection(connection), screen(screen), windowId(window), visual(visual),
          xembedAtom(xembedAtom), width(width), height(height), clipboard(connection, window)
    {
        // The keyboard and NumLock mappings are read once, here.
        surface = cairo_xcb_surface_create(connection, window, visual, width, height);
        loadKeyboardMapping();
    }

    // Popup windows go first, since closing them ungrabs the pointer on the connection; the
    // connection is closed last.
    ~X11Window() override
    {
        closePopupWindows();
        // cairo caches its device by connection: finish it before the connection goes, or a
        // later connection at the same address finds stale screen data.
        cairo_device_t* device = cairo_device_reference(cairo_surface_get_device(surface));
        cairo_surface_destroy(surface);
        cairo_device_finish(device);
        cairo_device_destroy(device);
        xcb_destroy_window(connection, windowId);
        xcb_flush(connection);
        xcb_disconnect(connection);
    }

    // Sizes are clamped to at least 1, since X rejects zero-sized windows. The window and the
    // cairo surface are resized together, so the next paint fills the new size.
    void resize(int newWidth, int newHeight) override
    {
        width = std::max(1, newWidth);
        height = std::max(1, newHeight);
        const uint32_t values[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
        xcb_configure_window(connection, windowId, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        cairo_xcb_surface_set_size(surface, width, height);
        xcb_flush(connection);
    }

    // The whole frame is drawn into an image of window-pixel size, scaled by the zoom so that
    // views draw in unzoomed units. The image is copied with SOURCE so that it replaces the
    // window's content. Popup windows are redrawn after every paint.
    void paint() override
    {
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(image);
        cairo_scale(cr, frame.getZoom(), frame.getZoom());
        {
            CDrawContext context(cr, frame.getZoom());
            frame.drawAll(&context);
        }
        cairo_destroy(cr);
        cairo_t* target = cairo_create(surface);
        cairo_set_source_surface(target, image, 0, 0);
        cairo_set_operator(target, CAIRO_OPERATOR_SOURCE);
        cairo_paint(target);
        cairo_destroy(target);
        cairo_surface_destroy(image);
        cairo_surface_flush(surface);
        syncPopupWindows();
        xcb_flush(connection);
    }

    // Inside an XEmbed embedder the keyboard focus is the embedder's to give: ask it.
    // Without one the window took the focus itself when it was clicked.
    void requestFocus() override
    {
        // Without an embedder nothing is sent.
        if (!embedder)
            return;
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = embedder;
        message.type = xembedAtom;
        // The timestamp is that of the last non-wheel button press.
        message.data.data32[0] = lastEventTime;
        message.data.data32[1] = kXEmbedRequestFocus;
        // Sent straight to the embedder window with no event mask and no propagation.
        xcb_send_event(connection, 0, embedder, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
    }

    // The screen rectangle is made relative to the frame window and divided by the zoom. Example:
    // window at (100, 50), a 1920×1080 screen and zoom 2 give (-50, -25, 910, 515).
    CRect popupArea(double zoom) override
    {
        const CPoint origin = rootPosition();
        return {-origin.x / zoom, -origin.y / zoom, (screen->width_in_pixels - origin.x) / zoom,
                (screen->height_in_pixels - origin.y) / zoom};
    }

    // The host's run loop watches this descriptor and calls dispatchEvents when it is readable.
    int fileDescriptor() const override { return xcb_get_file_descriptor(connection); }

    // The clipboard request carries the time of the last key press.
    void requestClipboardText() override { clipboard.request(lastKeyTime); }

    uint32_t window() const override { return windowId; }

    // Handles every waiting event and redraws what changed. Drawing waits for replies,
    // and events that arrive meanwhile are queued by xcb without the connection becoming
    // readable again: they are handled here too, before returning to the run loop.
    void dispatchEvents() override
    {
        // Queued events come before a repaint; painting happens only once nothing is queued, and
        // the loop ends when the connection fails.
        while (!xcb_connection_has_error(connection)) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                handle(event);
                std::free(event);
            } else if (frame.isRedrawPending()) {
                paint();
            } else {
                break;
            }
        }
    }

private:
    // The frame window's top-left corner on the screen.
    CPoint rootPosition()
    {
        // (0, 0) when the server gives no reply.
        CPoint origin;
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, windowId, screen->root, 0, 0), nullptr);
        if (reply) {
            origin = CPoint(reply->dst_x, reply->dst_y);
            std::free(reply);
        }
        return origin;
    }

    // Shows each level of the frame's open popup (the menu and its open submenus) in an
    // override-redirect window of its own, exactly the level's rectangle, so nothing but
    // the menus covers the editor and the host. The first level's window grabs the
    // pointer: a click anywhere else reaches the popup and closes it. Without a popup the
    // windows go.
    void syncPopupWindows()
    {
        // Windows beyond the popup's level count are destroyed from the end. Levels only grow or
        // shrink at the end, so index i pairs with the window for level i.
        const CFrame::Popup* popup = frame.getPopupState();
        const size_t count = popup ? popup->levels.size() : 0;
        while (popupWindows.size() > count)
            destroyLastPopupWindow();
        if (count == 0)
            return;
        const double zoom = frame.getZoom();
        const CPoint origin = rootPosition();
        for (size_t i = 0; i < count; ++i) {
            const CRect& rect = popup->levels[i].rect;
            // Floor on the near edges and ceil on the far ones, so the window covers the whole
            // zoomed level. Example: left 10.3, right 60.6, zoom 1.5: left 15, right 91, width 76.
            const int left = static_cast<int>(std::floor(rect.left * zoom));
            const int top = static_cast<int>(std::floor(rect.top * zoom));
            const int levelWidth = std::max(1, static_cast<int>(std::ceil(rect.right * zoom)) - left);
            const int levelHeight = std::max(1, static_cast<int>(std::ceil(rect.bottom * zoom)) - top);
            const auto x = static_cast<int32_t>(origin.x + left);
            const auto y = static_cast<int32_t>(origin.y + top);
            if (i == popupWindows.size()) {
                popupWindows.push_back(createPopupWindow(x, y, levelWidth, levelHeight));
                // With owner_events set, events on the frame's own windows reach them as usual,
                // and a click anywhere else goes to the first popup window.
                if (i == 0) {
                    xcb_grab_pointer(connection, 1, popupWindows[0].id,
                                     XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
                                         | XCB_EVENT_MASK_POINTER_MOTION,
                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
                }
            } else {
                // An existing window is moved, resized and raised, since its level may have been
                // laid out again.
                const uint32_t geometry[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                             static_cast<uint32_t>(levelWidth), static_cast<uint32_t>(levelHeight),
                                             XCB_STACK_MODE_ABOVE};
                xcb_configure_window(connection, popupWindows[i].id,
                                     XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                                         | XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE,
                                     geometry);
                cairo_xcb_surface_set_size(popupWindows[i].surface, levelWidth, levelHeight);
            }
            // Kept for framePoint, which maps this window's events back to frame-window pixels.
            popupWindows[i].origin = CPoint(left, top);
            cairo_t* cr = cairo_create(popupWindows[i].surface);
            // Shifting by the window's corner before scaling lets drawLevel draw in frame
            // coordinates.
            cairo_translate(cr, -left, -top);
            cairo_scale(cr, zoom, zoom);
            {
                CDrawContext context(cr, zoom);
                popup->drawLevel(context, i);
            }
            cairo_destroy(cr);
            cairo_surface_flush(popupWindows[i].surface);
        }
    }

    struct PopupWindow {
        xcb_window_t id;
        cairo_surface_t* surface;
        // The window's top-left corner in frame-window pixels.
        CPoint origin;
    };

    // Override-redirect (the 1 in values) keeps the window manager from placing or decorating the
    // window. It is a child of the root at screen coordinates, uses the root visual, and is mapped
    // at once; syncPopupWindows draws into it.
    PopupWindow createPopupWindow(int32_t x, int32_t y, int popupWidth, int popupHeight)
    {
        const xcb_window_t id = xcb_generate_id(connection);
        const uint32_t values[] = {screen->black_pixel, 1,
                                   XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
                                       | XCB_EVENT_MASK_POINTER_MOTION};
        xcb_create_window(connection, screen->root_depth, id, screen->root, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), static_cast<uint16_t>(popupWidth),
                          static_cast<uint16_t>(popupHeight), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(connection, id);
        cairo_surface_t* popupSurface = cairo_xcb_surface_create(
            connection, id, findVisual(connection, screen->root_visual), popupWidth, popupHeight);
        return {id, popupSurface, CPoint()};
    }

    // Removing the last remaining window, the first level's, releases the pointer grab.
    void destroyLastPopupWindow()
    {
        if (popupWindows.size() == 1)
            xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
        cairo_surface_destroy(popupWindows.back().surface);
        xcb_destroy_window(connection, popupWindows.back().id);
        popupWindows.pop_back();
    }

    // Flushes only when there was a window to destroy.
    void closePopupWindows()
    {
        if (popupWindows.empty())
            return;
        while (!popupWindows.empty())
            destroyLastPopupWindow();
        xcb_flush(connection);
    }

    // An event position in frame-window pixels (events of a popup window are relative to it).
    CPoint framePoint(xcb_window_t eventWindow, int16_t x, int16_t y) const
    {
        // Events of the frame window, and of any window not listed, are already in frame-window
        // pixels.
        for (const PopupWindow& popupWindow : popupWindows) {
            if (eventWindow == popupWindow.id)
                return {x + popupWindow.origin.x, y + popupWindow.origin.y};
        }
        return {static_cast<CCoord>(x), static_cast<CCoord>(y)};
    }

    // XEmbed messages from the embedder: it names itself (data1) once embedded. Window
    // activation and the embedder's focus in and out need nothing of the frame (keys
    // arrive only while the embedder forwards them); unknown messages are ignored.
    void handleXEmbed(const xcb_client_message_event_t& message)
    {
        // data32[3] is the message's data1, the embedder's window; every other message is ignored.
        if (message.data.data32[1] == kXEmbedEmbeddedNotify)
            embedder = message.data.data32[3];
    }

    // Reads the keysyms of every keycode as one flat table, keysymsPerKeycode columns per keycode
    // starting at min_keycode. With no reply the column count stays 0, so keyOf reports modifiers
    // only.
    void loadKeyboardMapping()
    {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        minKeycode = setup->min_keycode;
        const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
        if (!reply)
            return;
        keysymsPerKeycode = reply->keysyms_per_keycode;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
        keysyms.assign(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
        loadNumLockMask();
    }

    // The modifier bit that Num_Lock sets (Mod2 on most servers, but the mapping says).
    void loadNumLockMask()
    {
        // Scans the 8 modifier rows in X order (Shift, Lock, Control, Mod1 to Mod5) for a keycode
        // bound to Num_Lock in any column; a match in row 4 gives 1 << 4, Mod2. Unused slots
        // (keycode 0) fall below min_keycode and are skipped. With no binding the mask stays 0 and
        // keyOf never applies NumLock.
        numLockMask = 0;
        xcb_get_modifier_mapping_reply_t* reply =
            xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
        if (!reply)
            return;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
        const int perModifier = reply->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t code = codes[modifier * perModifier + i];
                if (code < minKeycode || keysymsPerKeycode == 0)
                    continue;
                const size_t base = static_cast<size_t>(code - minKeycode) * keysymsPerKeycode;
                for (size_t column = 0; column < keysymsPerKeycode && base + column < keysyms.size(); ++column) {
                    if (keysyms[base + column] == 0xff7f)
                        numLockMask = static_cast<uint16_t>(1u << modifier);
                }
            }
        }
        std::free(reply);
    }

    // The answer to a clipboard request: its text goes to the view that asked.
    void onSelectionNotify(const xcb_selection_notify_event_t& event)
    {
        // Pending, None and NotOurs answers give the frame nothing.
        std::string text;
        if (clipboard.handleNotify(event, text) == X11Clipboard::Answer::Text)
            frame.platformOnClipboardText(text);
    }

    // Builds the key from the first or second keysym column of the keycode. A keycode with no
    // mapping gives only modifiers, which handle then drops.
    VstKeyCode keyOf(xcb_keycode_t keycode, uint16_t state) const
    {
        VstKeyCode key;
        if (state & XCB_MOD_MASK_SHIFT)
            key.modifier |= MODIFIER_SHIFT;
        if (state & XCB_MOD_MASK_CONTROL)
            key.modifier |= MODIFIER_CONTROL;
        if (state & XCB_MOD_MASK_1)
            key.modifier |= MODIFIER_ALTERNATE;
        if (keysymsPerKeycode == 0 || keycode < minKeycode)
            return key;
        const size_t base = static_cast<size_t>(keycode - minKeycode) * keysymsPerKeycode;
        if (base >= keysyms.size())
            return key;
        xcb_keysym_t symbol = keysyms[base];
        // The second column exists only when there are at least two columns per keycode.
        const xcb_keysym_t shifted = keysymsPerKeycode > 1 ? keysyms[base + 1] : 0;
        // Shift picks the second column; on the keypad NumLock does, and shift undoes it
        // (a shift so used is spent: shift+KP_7 under NumLock is a plain Home).
        bool second = (state & XCB_MOD_MASK_SHIFT) != 0;
        // Applies only to keys whose second column is a keypad symbol. Under NumLock, an unshifted
        // key gives its second column (the digit) and a shifted key gives its first, with shift
        // removed.
        if (isKeypadSymbol(shifted) && (state & numLockMask)) {
            second = !second;
            key.modifier &= static_cast<uint8_t>(~MODIFIER_SHIFT);
        }
        // A key with no second symbol keeps its first even when shifted.
        if (second && shifted != 0)
            symbol = shifted;
        switch (symbol) {
        case 0xff08: key.virt = VKEY_BACK; break;
        case 0xff09: key.virt = VKEY_TAB; break;
        case 0xff0d: key.virt = VKEY_RETURN; break;
        case 0xff1b: key.virt = VKEY_ESCAPE; break;
        case 0xff8d: key.virt = VKEY_ENTER; break;
        case 0xff51: key.virt = VKEY_LEFT; break;
        case 0xff52: key.virt = VKEY_UP; break;
        case 0xff53: key.virt = VKEY_RIGHT; break;
        case 0xff54: key.virt = VKEY_DOWN; break;
        case 0xffff: key.virt = VKEY_DELETE; break;
        case 0xff50: key.virt = VKEY_HOME; break;
        case 0xff57: key.virt = VKEY_END; break;
        case 0xff95: key.virt = VKEY_HOME; break;
        case 0xff96: key.virt = VKEY_LEFT; break;
        case 0xff97: key.virt = VKEY_UP; break;
        case 0xff98: key.virt = VKEY_RIGHT; break;
        case 0xff99: key.virt = VKEY_DOWN; break;
        case 0xff9c: key.virt = VKEY_END; break;
        case 0xff9f: key.virt = VKEY_DELETE; break;
        default:
            // Keysyms 0x20 to 0xff equal their Latin-1 code points; keypad digits and signs give
            // the plain characters; keysyms 0x01000000 + n carry Unicode code point n. Any other
            // symbol gives neither a virtual key nor a character.
            if (symbol >= 0x20 && symbol <= 0xff)
                key.character = static_cast<int32_t>(symbol);
            else if (symbol >= 0xffb0 && symbol <= 0xffb9)
                key.character = static_cast<int32_t>('0' + symbol - 0xffb0);
            else if (symbol == 0xffae)
                key.character = '.';
            else if (symbol == 0xffad)
                key.character = '-';
            else if (symbol == 0xffab)
                key.character = '+';
            else if ((symbol & 0xff000000) == 0x01000000)
                key.character = static_cast<int32_t>(symbol & 0x00ffffff);
        }
        return key;
    }

    void handle(xcb_generic_event_t* event)
    {
        // The high bit only marks events sent with SendEvent, so those are handled the same way.
        switch (event->response_type & 0x7f) {
        case XCB_EXPOSE:
            // Marks the whole frame dirty; dispatchEvents repaints once no events are left.
            frame.invalid();
            break;
        case XCB_BUTTON_PRESS: {
            const auto* press = reinterpret_cast<xcb_button_press_event_t*>(event);
            CPoint where = framePoint(press->event, press->event_x, press->event_y);
            const int32_t modifiers = modifiersOf(press->state);
            // Buttons 4 and 5 are the vertical wheel and 6 and 7 the horizontal one; 4 and 6 give
            // +1, 5 and 7 give −1. Wheel presses update neither the event time, the focus nor the
            // double-click state.
            if (press->detail >= 4 && press->detail <= 7) {
                const float distance = (press->detail == 4 || press->detail == 6) ? 1.f : -1.f;
                frame.platformOnMouseWheel(where, press->detail <= 5 ? kMouseWheelAxisY : kMouseWheelAxisX, distance,
                                           CButtonState(modifiers | heldButtonsOf(press->state)));
                break;
            }
            lastEventTime = press->time;
            // Only a click on the frame window itself, with no embedder, takes the keyboard focus;
            // clicks in popup windows do not.
            if (press->event == windowId && !embedder)
                xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, windowId, XCB_CURRENT_TIME);
            int32_t buttons = buttonOf(press->detail) | modifiers;
            // Example: presses at 1000 and 1250 ms make the second a double click, and a third
            // press at 1400 ms is one too, since each is measured from the press before it.
            if (press->detail == lastPressButton && press->time - lastPressTime < kDoubleClickMs)
                buttons |= kDoubleClick;
            lastPressButton = press->detail;
            lastPressTime = press->time;
            frame.platformOnMouseDown(where, CButtonState(buttons));
            break;
        }
        case XCB_BUTTON_RELEASE: {
            const auto* release = reinterpret_cast<xcb_button_release_event_t*>(event);
            // Wheel releases are dropped; the press alone was the whole wheel step.
            if (release->detail >= 4 && release->detail <= 7)
                break;
            CPoint where = framePoint(release->event, release->event_x, release->event_y);
            frame.platformOnMouseUp(where, CButtonState(buttonOf(release->detail) | modifiersOf(release->state)));
            break;
        }
        case XCB_MOTION_NOTIFY: {
            const auto* motion = reinterpret_cast<xcb_motion_notify_event_t*>(event);
            CPoint where = framePoint(motion->event, motion->event_x, motion->event_y);
            frame.platformOnMouseMoved(where, CButtonState(heldButtonsOf(motion->state) | modifiersOf(motion->state)));
            break;
        }
        case XCB_LEAVE_NOTIFY:
            frame.platformOnMouseExited();
            break;
        case XCB_SELECTION_NOTIFY:
            onSelectionNotify(*reinterpret_cast<xcb_selection_notify_event_t*>(event));
            break;
        case XCB_KEY_PRESS: {
            const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
            // The time is kept even when the key is dropped, for a clipboard request that follows.
            lastKeyTime = press->time;
            VstKeyCode key = keyOf(press->detail, press->state);
            // A key with neither a virtual key nor a character, such as a modifier key alone, is
            // dropped.
            if (key.virt != 0 || key.character != 0)
                frame.platformOnKeyDown(key);
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            // Only 32-bit _XEMBED messages are read.
            if (message->type == xembedAtom && message->format == 32)
                handleXEmbed(*message);
            break;
        }
        default:
            break;
        }
    }

    CFrame& frame;
    xcb_connection_t* connection;
    xcb_screen_t* screen;
    xcb_window_t windowId;
    std::vector<PopupWindow> popupWindows;
    xcb_visualtype_t* visual;
    xcb_atom_t xembedAtom;
    // The XEmbed embedder, once it has told the window (0: none).
    xcb_window_t embedder = 0;
    // Time of the last non-wheel button press, used by requestFocus.
    xcb_timestamp_t lastEventTime = XCB_CURRENT_TIME;
    cairo_surface_t* surface = nullptr;
    int width;
    int height;
    // Flat keysym table: keycode k's columns start at (k − minKeycode) × keysymsPerKeycode.
    std::vector<xcb_keysym_t> keysyms;
    uint8_t keysymsPerKeycode = 0;
    xcb_keycode_t minKeycode = 0;
    // 0 when no modifier is bound to Num_Lock.
    uint16_t numLockMask = 0;
    X11Clipboard clipboard;
    xcb_timestamp_t lastKeyTime = XCB_CURRENT_TIME;
    // Button and time of the last press, used to detect double clicks.
    xcb_button_t lastPressButton = 0;
    xcb_timestamp_t lastPressTime = 0;
};

} // namespace

// Opens its own connection to the default display. Each failure (no server, no parent window, no
// matching visual or screen, window creation refused) disconnects and returns null.
std::unique_ptr<CFrame::Platform> CFrame::Platform::open(CFrame& frame, uint32_t parent, int width, int height)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    // Reading the parent's attributes checks that it is a window and gives the visual that the
    // cairo surface is created with.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, parent), nullptr);
    if (!attributes) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_visualtype_t* visual = findVisual(connection, attributes->visual);
    std::free(attributes);
    // The screen is the one whose root is the parent's root.
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, parent), nullptr);
    xcb_screen_t* screen = nullptr;
    if (geometry) {
        for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem; xcb_screen_next(&screens)) {
            if (screens.data->root == geometry->root)
                screen = screens.data;
        }
        std::free(geometry);
    }
    if (!visual || !screen) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK;
    const uint32_t values[] = {0,
                               XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
                                   | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS
                                   | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_LEAVE_WINDOW
                                   | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    // Depth and visual are copied from the parent, matching the visual found above. The request is
    // checked, so an error makes open return null instead of leaving a window that does not exist.
    const xcb_void_cookie_t created = xcb_create_window_checked(
        connection, XCB_COPY_FROM_PARENT, window, parent, 0, 0, static_cast<uint16_t>(std::max(1, width)),
        static_cast<uint16_t>(std::max(1, height)), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, mask, values);
    if (xcb_generic_error_t* error = xcb_request_check(connection, created)) {
        std::free(error);
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_atom_t xembedInfo = internAtom(connection, "_XEMBED_INFO");
    const xcb_atom_t xembed = internAtom(connection, "_XEMBED");
    const uint32_t info[] = {kXEmbedVersion, kXEmbedFlags};
    // _XEMBED_INFO holds two 32-bit values, version then flags, and is typed as itself.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, xembedInfo, xembedInfo, 32, 2, info);
    // Checked: the window is mapped and announced before the host looks at it.
    if (xcb_generic_error_t* error = xcb_request_check(connection, xcb_map_window_checked(connection, window)))
        std::free(error);
    return std::make_unique<X11Window>(frame, connection, screen, window, visual, xembed, std::max(1, width),
                                       std::max(1, height));
}

} // namespace VSTGUI
