#include "host/editor/EditorWindow.h"

#include "host/RunLoop.h"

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

class PlugFrame : public IPlugFrame {
public:
    PlugFrame(xcb_connection_t* connection, xcb_window_t window, RunLoop& runLoop)
        : connection(connection), window(window), runLoop(runLoop)
    {
    }

    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override
    {
        if (!view || !newSize)
            return kInvalidArgument;
        const uint32_t values[] = {static_cast<uint32_t>(newSize->getWidth()),
                                   static_cast<uint32_t>(newSize->getHeight())};
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        xcb_flush(connection);
        return view->onSize(newSize);
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid)) {
            *obj = static_cast<Linux::IRunLoop*>(&runLoop);
            return kResultOk;
        }
        if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
            *obj = static_cast<IPlugFrame*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // Lives on the stack of runEditorWindow, longer than the view's use of it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    xcb_connection_t* connection;
    xcb_window_t window;
    RunLoop& runLoop;
};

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
    PlugFrame plugFrame(connection, window, runLoop);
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
