/*
 * Wraps a raw XCB connection for tests. Each query sends a request and blocks on its reply, frees
 * the reply with free, and falls back to zero, empty or false when no reply comes. Events are
 * built by hand and delivered with xcb_send_event, so they reach the named window directly,
 * flagged as sent, bypassing the server's pointer and keyboard routing. received() drains whatever
 * events this connection has queued. Most calls dereference screen, which is null when the
 * connection failed, so connected() must be checked before anything else.
 */
#include "XInspector.h"

#include <cstdlib>
#include <cstring>

namespace keltor::test {

// xcb_connect returns a connection object even on failure, and screen is taken from the first root
// of the setup only when the connection has no error.
XInspector::XInspector(const std::string& display)
    : connection(xcb_connect(display.c_str(), nullptr)),
      screen(xcb_connection_has_error(connection) ? nullptr : xcb_setup_roots_iterator(xcb_get_setup(connection)).data)
{
}

XInspector::~XInspector()
{
    xcb_disconnect(connection);
}

void XInspector::sync()
{
    // A reply to GetInputFocus comes back only after the server has handled every earlier request
    // of this connection; its contents are discarded.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

xcb_atom_t XInspector::atom(const char* name)
{
    // only_if_exists is 0, so a missing atom is created. Each call is a round trip, which
    // sendXEmbed and received() pay every time.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

std::vector<xcb_window_t> XInspector::children(xcb_window_t window)
{
    std::vector<xcb_window_t> list;
    // The children come back in stacking order, bottom to top, and the list stays empty when the
    // window does not exist.
    if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr)) {
        const xcb_window_t* ids = xcb_query_tree_children(tree);
        list.assign(ids, ids + xcb_query_tree_children_length(tree));
        std::free(tree);
    }
    return list;
}

std::pair<int, int> XInspector::sizeOf(xcb_window_t window)
{
    std::pair<int, int> size {0, 0};
    if (xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr)) {
        // Width and height exclude the border.
        size = {geometry->width, geometry->height};
        std::free(geometry);
    }
    return size;
}

std::pair<int, int> XInspector::rootPosition(xcb_window_t window)
{
    std::pair<int, int> position {0, 0};
    if (xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, screen->root, 0, 0), nullptr)) {
        position = {reply->dst_x, reply->dst_y};
        std::free(reply);
    }
    return position;
}

bool XInspector::isViewable(xcb_window_t window)
{
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
}

Pixel XInspector::pixel(xcb_window_t window, int x, int y)
{
    Pixel result;
    // GetImage reads a single pixel with all planes in ZPixmap format.
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(x), static_cast<int16_t>(y), 1,
                      1, ~0u),
        nullptr);
    if (image && xcb_get_image_data_length(image) >= 4) {
        const uint8_t* data = xcb_get_image_data(image);
        // The first three bytes are read as blue, green, red. Pixel keeps its default when the
        // image is missing or shorter than 4 bytes.
        result = {data[2], data[1], data[0], 255};
    }
    std::free(image);
    return result;
}

std::vector<xcb_window_t> XInspector::popups()
{
    std::vector<xcb_window_t> list;
    // Only direct children of the root are considered, so a window must be both override-redirect
    // and viewable to count as a popup.
    for (const xcb_window_t id : children(screen->root)) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr);
        if (attributes && attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            list.push_back(id);
        std::free(attributes);
    }
    return list;
}

xcb_window_t XInspector::inputFocus()
{
    xcb_window_t focus = XCB_NONE;
    if (xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)) {
        focus = reply->focus;
        std::free(reply);
    }
    return focus;
}

bool XInspector::pointerGrabbedElsewhere()
{
    // Attempts an active grab on the root. AlreadyGrabbed means another client holds the pointer;
    // any other failure status also counts as false.
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(
        connection,
        xcb_grab_pointer(connection, 0, screen->root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                         XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    const bool elsewhere = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    // A grab that succeeded is released immediately, and the sync afterward ensures the ungrab is
    // done before the caller continues.
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS)
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    std::free(reply);
    sync();
    return elsewhere;
}

xcb_window_t XInspector::createWindow(xcb_window_t parent, int width, int height, bool map)
{
    // The window sits at (0, 0) of its parent with no border, the root visual and a black
    // background. The sync ensures it exists before its id is handed to another client, for
    // example in an EMBEDDED_NOTIFY.
    const xcb_window_t id = xcb_generate_id(connection);
    const uint32_t values[] = {screen->black_pixel};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, id, parent, 0, 0, static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL, values);
    if (map)
        xcb_map_window(connection, id);
    sync();
    return id;
}

void XInspector::sendButton(xcb_window_t window, uint8_t type, int x, int y, uint8_t button)
{
    // Root coordinates stay zero and only the event-relative position is set.
    xcb_button_press_event_t event {};
    event.response_type = type;
    event.detail = button;
    event.time = XCB_CURRENT_TIME;
    event.root = screen->root;
    event.event = window;
    event.event_x = static_cast<int16_t>(x);
    event.event_y = static_cast<int16_t>(y);
    if (type == XCB_BUTTON_RELEASE)
        event.state = static_cast<uint16_t>(XCB_BUTTON_MASK_1 << (button - 1));
    event.same_screen = 1;
    // The event mask limits delivery to clients that selected button presses or releases on
    // `window`.
    xcb_send_event(connection, 0, window,
                   type == XCB_BUTTON_PRESS ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

void XInspector::click(xcb_window_t window, int x, int y, uint8_t button)
{
    // Press and release go out back to back at the same point, with no wait between them.
    sendButton(window, XCB_BUTTON_PRESS, x, y, button);
    sendButton(window, XCB_BUTTON_RELEASE, x, y, button);
}

xcb_keycode_t XInspector::keycodeOf(xcb_keysym_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Fetches the mapping of every keycode from min to max.
    const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
    xcb_keycode_t found = 0;
    if (reply) {
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
        const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
        // Only the first keysym of each keycode, the one without modifiers, is compared, so i
        // steps by keysyms_per_keycode. With 4 per keycode, a match at i = 40 gives min_keycode +
        // 10. The result is 0 when nothing matches, and the guard on keysyms_per_keycode stops a
        // zero step from looping forever.
        for (int i = 0; i < length && reply->keysyms_per_keycode > 0; i += reply->keysyms_per_keycode) {
            if (symbols[i] == keysym) {
                found = static_cast<xcb_keycode_t>(setup->min_keycode + i / reply->keysyms_per_keycode);
                break;
            }
        }
        std::free(reply);
    }
    return found;
}

void XInspector::sendKey(xcb_window_t window, uint8_t type, xcb_keycode_t keycode)
{
    xcb_key_press_event_t event {};
    event.response_type = type;
    event.detail = keycode;
    event.time = XCB_CURRENT_TIME;
    event.root = screen->root;
    event.event = window;
    event.same_screen = 1;
    // There is no flush here; typeKey flushes once after both press and release.
    xcb_send_event(connection, 0, window, type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                   reinterpret_cast<const char*>(&event));
}

void XInspector::typeKey(xcb_window_t window, xcb_keysym_t keysym)
{
    const xcb_keycode_t keycode = keycodeOf(keysym);
    sendKey(window, XCB_KEY_PRESS, keycode);
    sendKey(window, XCB_KEY_RELEASE, keycode);
    xcb_flush(connection);
}

void XInspector::sendXEmbed(xcb_window_t window, uint32_t message, uint32_t detail, uint32_t data1, uint32_t data2)
{
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    // The data words are time, message, detail, data1 and data2, in that order.
    event.format = 32;
    event.window = window;
    event.type = atom("_XEMBED");
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = message;
    event.data.data32[2] = detail;
    event.data.data32[3] = data1;
    event.data.data32[4] = data2;
    // With an empty event mask, the event goes to the client that created `window`.
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

void XInspector::watchSize(xcb_window_t window)
{
    const uint32_t mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    // This replaces the event mask this connection has on `window`; masks that other clients have
    // selected are untouched. The sync makes the selection take effect before any resize the
    // caller triggers next.
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, mask);
    sync();
}

std::vector<XInspector::Received> XInspector::received()
{
    // Polling never blocks. The 0x80 bit marks events that were sent rather than generated and is
    // masked off, so both kinds count alike.
    const xcb_atom_t xembed = atom("_XEMBED");
    std::vector<Received> events;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->type == xembed)
                events.push_back({message->window, type, message->data.data32[1]});
        } else if (type == XCB_KEY_PRESS) {
            const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
            events.push_back({key->event, type, key->detail});
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            events.push_back({configure->window, type, 0, configure->width, configure->height});
        }
        // Every other event type, including errors, is dropped after being freed.
        std::free(event);
    }
    return events;
}

} // namespace keltor::test
