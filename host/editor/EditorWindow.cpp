#include "host/editor/EditorWindow.h"

#include "host/RunLoop.h"
#include "host/editor/X11PlugFrame.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace keltor::host {

using namespace Steinberg;

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

} // namespace

bool runEditorWindow(IPlugView& view, std::ostream& err, unsigned long maxMilliseconds)
{
    if (view.isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue) {
        err << "error: the editor does not take an X11 window\n";
        return false;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        err << "error: no X display (is DISPLAY set?)\n";
        return false;
    }
    ViewRect size;
    if (view.getSize(&size) != kResultTrue || size.getWidth() <= 0 || size.getHeight() <= 0)
        size = ViewRect(0, 0, 720, 500);

    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0,
                      static_cast<uint16_t>(size.getWidth()), static_cast<uint16_t>(size.getHeight()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    const std::string title = "Keltor";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(title.size()), title.data());
    const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom(connection, "WM_DELETE_WINDOW");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32, 1, &deleteWindow);
    xcb_map_window(connection, window);
    xcb_flush(connection);

    RunLoop runLoop(RunLoop::Clock::Real);
    X11PlugFrame plugFrame(connection, window, runLoop);
    view.setFrame(&plugFrame);
    void* parent = reinterpret_cast<void*>(static_cast<uintptr_t>(window));
    if (view.attached(parent, kPlatformTypeX11EmbedWindowID) != kResultOk) {
        view.setFrame(nullptr);
        xcb_destroy_window(connection, window);
        xcb_disconnect(connection);
        err << "error: the editor did not open in the window\n";
        return false;
    }

    const auto start = std::chrono::steady_clock::now();
    bool open = true;
    while (open && !xcb_connection_has_error(connection)) {
        runLoop.runFor(20);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->data.data32[0] == deleteWindow)
                    open = false;
            } else if (type == XCB_DESTROY_NOTIFY) {
                open = false;
            }
            std::free(event);
        }
        if (maxMilliseconds > 0
            && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(maxMilliseconds))
            open = false;
    }
    view.removed();
    view.setFrame(nullptr);
    xcb_destroy_window(connection, window);
    xcb_disconnect(connection);
    return true;
}

} // namespace keltor::host
