// A test's own connection to an X server (Xvfb): reads windows (children, geometry,
// position, pixels, properties, popups) and sends them synthetic events (buttons,
// keys, XEmbed messages), as a user or an embedder would.
#pragma once

#include "ToolkitTestSupport.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace keltor::test {

class XInspector {
public:
    explicit XInspector(const std::string& display);
    ~XInspector();
    XInspector(const XInspector&) = delete;
    XInspector& operator=(const XInspector&) = delete;

    bool connected() const { return screen != nullptr; }
    // Waits until the server has handled every request sent so far.
    void sync();
    xcb_atom_t atom(const char* name);

    std::vector<xcb_window_t> children(xcb_window_t window);
    // (0, 0) for a window that does not exist.
    std::pair<int, int> sizeOf(xcb_window_t window);
    std::pair<int, int> rootPosition(xcb_window_t window);
    bool isViewable(xcb_window_t window);
    // A pixel of a window (the root window: what the screen shows).
    Pixel pixel(xcb_window_t window, int x, int y);
    Pixel screenPixel(int x, int y) { return pixel(screen->root, x, y); }
    // The mapped override-redirect windows on the screen (popups), bottom to top.
    std::vector<xcb_window_t> popups();
    xcb_window_t inputFocus();
    // Whether another client holds the pointer grabbed (this one tries to grab it).
    bool pointerGrabbedElsewhere();

    // A plain input-output window of this connection (mapped when asked).
    xcb_window_t createWindow(xcb_window_t parent, int width, int height, bool map);

    // A button press or release (button 1 left, 3 right) at (x, y) of `window`.
    void sendButton(xcb_window_t window, uint8_t type, int x, int y, uint8_t button = 1);
    void click(xcb_window_t window, int x, int y, uint8_t button = 1);
    // A key press and release of the key that gives `keysym` without modifiers.
    void typeKey(xcb_window_t window, xcb_keysym_t keysym);
    // An XEmbed message (ClientMessage of type _XEMBED) to `window`.
    void sendXEmbed(xcb_window_t window, uint32_t message, uint32_t detail = 0, uint32_t data1 = 0,
                    uint32_t data2 = 0);
    // What reached windows of this connection since the last call: XEmbed messages
    // (type XCB_CLIENT_MESSAGE, code the message), key presses (code the keycode) and
    // the new sizes of watched windows (XCB_CONFIGURE_NOTIFY, width and height).
    struct Received {
        xcb_window_t window;
        uint8_t type;
        uint32_t code;
        int width = 0;
        int height = 0;
        bool operator==(const Received&) const = default;
    };
    // Reports the size changes of another client's window too.
    void watchSize(xcb_window_t window);
    std::vector<Received> received();
    xcb_keycode_t keycodeOf(xcb_keysym_t keysym);

    xcb_connection_t* connection;
    xcb_screen_t* screen;

private:
    void sendKey(xcb_window_t window, uint8_t type, xcb_keycode_t keycode);
};

} // namespace keltor::test
