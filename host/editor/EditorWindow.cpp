/*
 * Hosts a plug-in view in an X11 top-level window as an XEmbed embedder. open connects to the
 * display, creates and maps the top-level, gives the view an X11PlugFrame sharing the connection
 * and runLoop, attaches it and calls embed, which finds the view's child window, checks its
 * _XEMBED_INFO and sends the opening XEmbed messages. The serve methods alternate runLoop slices
 * with draining X events through handle, which records close requests, answers focus requests and
 * forwards keys. tearDown undoes open in reverse order: view removed and unframed, then window
 * destroyed and connection dropped.
 */
#include "host/editor/EditorWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace keltor::host {

using namespace Steinberg;

namespace {

// XEmbed protocol version 0 and its messages (ClientMessage of type _XEMBED; data32:
// time, message, detail, data1, data2).
constexpr uint32_t kXEmbedVersion = 0;
constexpr uint32_t kXEmbedEmbeddedNotify = 0;
constexpr uint32_t kXEmbedWindowActivate = 1;
constexpr uint32_t kXEmbedRequestFocus = 3;
constexpr uint32_t kXEmbedFocusIn = 4;
constexpr uint32_t kXEmbedFocusCurrent = 0;

// Interns the name with a blocking round trip, creating the atom if missing (only_if_exists is 0);
// without a reply it gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

} // namespace

EditorWindow::~EditorWindow()
{
    close();
}

const std::vector<ViewRect>& EditorWindow::resizeRequests() const
{
    // With no frame, before open or after a failed one, an empty list is returned.
    static const std::vector<ViewRect> none;
    return plugFrame ? plugFrame->resizeRequests() : none;
}

bool EditorWindow::open(IPlugView& plugView, std::ostream& err)
{
    // A set connection means a window is already open, and a second open is refused.
    if (connection)
        return false;
    if (plugView.isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue) {
        err << "error: the editor does not take an X11 window\n";
        return false;
    }
    connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even when it fails, so that object still has to be
    // disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        connection = nullptr;
        err << "error: no X display (is DISPLAY set?)\n";
        return false;
    }
    xembedAtom = atom(connection, "_XEMBED");
    xembedInfoAtom = atom(connection, "_XEMBED_INFO");
    protocolsAtom = atom(connection, "WM_PROTOCOLS");
    deleteWindowAtom = atom(connection, "WM_DELETE_WINDOW");

    ViewRect size;
    // A view that reports no size, or a zero or negative extent, gets a 720 x 500 window.
    if (plugView.getSize(&size) != kResultTrue || size.getWidth() <= 0 || size.getHeight() <= 0)
        size = ViewRect(0, 0, 720, 500);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    topLevel = xcb_generate_id(connection);
    // Values follow the bit order of the mask: back pixel, then event mask. Structure notify
    // brings DestroyNotify; key events are forwarded to the client in handle.
    const uint32_t values[] = {screen->black_pixel,
                               XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, topLevel, screen->root, 0, 0,
                      static_cast<uint16_t>(size.getWidth()), static_cast<uint16_t>(size.getHeight()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    const std::string title = "Keltor";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, topLevel, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(title.size()), title.data());
    // Listing WM_DELETE_WINDOW makes the window manager send a ClientMessage on close, which
    // handle turns into userClosed.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, topLevel, protocolsAtom, XCB_ATOM_ATOM, 32, 1,
                        &deleteWindowAtom);
    xcb_map_window(connection, topLevel);
    // The view makes its window in ours on a connection of its own: ours must exist first.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    // The frame is set before attached, so the view can query the run loop and ask for resizes
    // while attaching.
    plugFrame = std::make_unique<X11PlugFrame>(connection, topLevel, runLoop);
    view = &plugView;
    view->setFrame(plugFrame.get());
    // The X window id travels as the integer value of the parent pointer, as the X11EmbedWindowID
    // platform type expects.
    void* parent = reinterpret_cast<void*>(static_cast<uintptr_t>(topLevel));
    if (view->attached(parent, kPlatformTypeX11EmbedWindowID) != kResultOk) {
        err << "error: the editor did not open in the window\n";
        // false: the view never attached, so removed() is skipped; after a failed embed, true
        // removes the attached view first.
        tearDown(false);
        return false;
    }
    if (!embed(err)) {
        tearDown(true);
        return false;
    }
    return true;
}

bool EditorWindow::embed(std::ostream& err)
{
    // The view's window: the child it made in the host's window (the topmost one).
    client = 0;
    // query_tree lists children from bottom to top of the stacking order, so the last one is the
    // topmost; without children client stays 0.
    if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, topLevel), nullptr)) {
        const int count = xcb_query_tree_children_length(tree);
        if (count > 0)
            client = xcb_query_tree_children(tree)[count - 1];
        std::free(tree);
    }
    if (!client) {
        err << "error: the editor made no window in the host's window\n";
        return false;
    }
    // Reads at most two 32-bit words of any type from offset 0: version, then flags.
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, client, xembedInfoAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, 2),
        nullptr);
    // The property must exist as 32-bit data with at least 8 bytes, so both words are present.
    const bool readable = property && property->type != XCB_ATOM_NONE && property->format == 32
                          && xcb_get_property_value_length(property) >= 8;
    if (readable) {
        const auto* words = static_cast<const uint32_t*>(xcb_get_property_value(property));
        info = {words[0], words[1]};
    }
    std::free(property);
    if (!readable) {
        err << "error: XGetWindowProperty for _XEMBED_INFO failed\n";
        return false;
    }
    // With XEMBED_MAPPED the embedder maps the client itself and refuses one already mapped;
    // without the flag the client is left unmapped.
    if (info.flags & kXEmbedMapped) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, client), nullptr);
        const bool mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
        std::free(attributes);
        if (mapped) {
            err << "error: Window already mapped\n";
            return false;
        }
        xcb_map_window(connection, client);
    }
    // EMBEDDED_NOTIFY carries the embedder window and the lower of the two protocol versions; as
    // kXEmbedVersion is 0, that is always 0.
    sendXEmbed(kXEmbedEmbeddedNotify, 0, topLevel, std::min(info.version, kXEmbedVersion));
    sendXEmbed(kXEmbedWindowActivate, 0, 0, 0);
    sendXEmbed(kXEmbedFocusIn, kXEmbedFocusCurrent, 0, 0);
    // Delivered before anything that follows the embedding (another client's events included).
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return true;
}

void EditorWindow::sendXEmbed(uint32_t message, uint32_t detail, uint32_t data1, uint32_t data2)
{
    // Zero-initialised, so the unused bytes of the 32-byte event sent to the server are defined.
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = client;
    event.type = xembedAtom;
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = message;
    event.data.data32[2] = detail;
    event.data.data32[3] = data1;
    event.data.data32[4] = data2;
    // An empty event mask without propagation delivers the event to the client that created the
    // window, the plug-in's connection.
    xcb_send_event(connection, 0, client, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
}

void EditorWindow::close()
{
    // view stays set only after a successful attach, since a failed open clears it, so it decides
    // whether removed() runs.
    if (connection)
        tearDown(view != nullptr);
}

void EditorWindow::tearDown(bool viewAttached)
{
    if (view) {
        if (viewAttached)
            view->removed();
        // removed() runs before setFrame(nullptr), so the view detaches while its frame is still
        // set.
        view->setFrame(nullptr);
        view = nullptr;
    }
    client = 0;
    if (connection) {
        if (topLevel)
            xcb_destroy_window(connection, topLevel);
        xcb_disconnect(connection);
        connection = nullptr;
    }
    // Reset even without a connection, so window() reports 0 after close.
    topLevel = 0;
}

void EditorWindow::handle(xcb_generic_event_t* event)
{
    // Masking with 0x7f clears the bit the server sets on events delivered through SendEvent, so
    // sent and genuine events are treated alike.
    switch (event->response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
        const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        // For WM_PROTOCOLS, data32[0] names the protocol; for _XEMBED messages, data32[1] is the
        // message code.
        if (message->type == protocolsAtom && message->data.data32[0] == deleteWindowAtom) {
            userClosed = true;
        } else if (message->type == xembedAtom && message->data.data32[1] == kXEmbedRequestFocus && client) {
            // The focus is ours to give: take it for the top-level and tell the client it has it.
            ++focusRequestCount;
            xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, topLevel, XCB_CURRENT_TIME);
            sendXEmbed(kXEmbedFocusIn, kXEmbedFocusCurrent, 0, 0);
            xcb_flush(connection);
        }
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* destroyed = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
        // DestroyNotify for any other window, the client's included, is ignored.
        if (destroyed->window == topLevel)
            userClosed = true;
        break;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
        // Keys the embedder receives go to the embedded window.
        auto key = *reinterpret_cast<xcb_key_press_event_t*>(event);
        // Only events addressed to the top-level itself are forwarded, so keys already delivered
        // to the client are not sent twice.
        if (!client || key.event != topLevel)
            break;
        key.response_type = event->response_type & 0x7f;
        key.event = client;
        // child is cleared because the copy is addressed straight to the client, with no subwindow
        // below it.
        key.child = XCB_NONE;
        xcb_send_event(connection, 0, client, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
        xcb_flush(connection);
        break;
    }
    default:
        break;
    }
}

void EditorWindow::serveOnce(unsigned long milliseconds)
{
    // Run-loop timers and handlers get their slice first; then every queued X event is handled
    // without blocking.
    runLoop.runFor(milliseconds);
    while (connection && !xcb_connection_has_error(connection)) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event)
            break;
        handle(event);
        std::free(event);
    }
    // A broken connection ends serving just as a user close does.
    if (connection && xcb_connection_has_error(connection))
        userClosed = true;
}

void EditorWindow::serveFor(unsigned long milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Checked between 10 ms slices, so the total can overrun by up to one slice plus event
    // handling.
    while (isOpen() && !userClosed && std::chrono::steady_clock::now() < end)
        serveOnce(10);
}

void EditorWindow::serveUntilClosed()
{
    while (isOpen() && !userClosed)
        serveOnce(20);
}

bool EditorWindow::serveUntil(const std::function<bool()>& done, unsigned long timeoutMilliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (isOpen() && !userClosed && std::chrono::steady_clock::now() < end) {
        // done is tested before each 5 ms slice and once more after the loop, so a condition met
        // during the last slice or at close is still reported.
        if (done())
            return true;
        serveOnce(5);
    }
    return done();
}

bool runEditorWindow(IPlugView& view, std::ostream& err, unsigned long maxMilliseconds)
{
    EditorWindow window;
    if (!window.open(view, err))
        return false;
    // 0 means no time limit.
    if (maxMilliseconds > 0)
        window.serveFor(maxMilliseconds);
    else
        window.serveUntilClosed();
    window.close();
    return true;
}

} // namespace keltor::host
