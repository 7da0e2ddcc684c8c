// A tiny standalone editor host: an X11 top-level window holding a plug-in view as a
// strict XEmbed embedder (as the VST 3 SDK's editor host is), a plug frame that follows
// the resize handshake and offers the run loop, and the run loop driven against the real
// clock. The embedder reads _XEMBED_INFO of the window the view makes in its window and
// refuses a window without it ("XGetWindowProperty for _XEMBED_INFO failed") or one that
// announces XEMBED_MAPPED while mapped already ("Window already mapped"); it maps the
// window when the flag asks for that, sends EMBEDDED_NOTIFY, WINDOW_ACTIVATE and FOCUS_IN,
// answers REQUEST_FOCUS with FOCUS_IN, and forwards the key presses its own window
// receives to the embedded window.
#pragma once

#include "host/RunLoop.h"
#include "host/editor/X11PlugFrame.h"

#include "pluginterfaces/gui/iplugview.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace keltor::host {

class EditorWindow {
public:
    // What the embedded window announced in _XEMBED_INFO.
    struct XEmbedInfo {
        uint32_t version = 0;
        uint32_t flags = 0;
    };
    static constexpr uint32_t kXEmbedMapped = 1;

    EditorWindow() = default;
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // Opens a top-level window of the view's size on the display DISPLAY names, attaches
    // the view to it and embeds the window the view made there. False, with the reason on
    // `err`, when no display answers, the view refuses the window or its window is no
    // XEmbed client this embedder takes; the view is then removed and the window gone.
    bool open(Steinberg::IPlugView& view, std::ostream& err);
    // Removes the view and destroys the window; nothing when not open.
    void close();
    bool isOpen() const { return view != nullptr; }
    // Whether the user closed the window (or it was destroyed) while served.
    bool closedByUser() const { return userClosed; }

    // Serves the run loop and the window's events for `milliseconds` of real time, or
    // until the user closes the window.
    void serveFor(unsigned long milliseconds);
    void serveUntilClosed();
    // Serves until `done` holds (true) or `timeoutMilliseconds` pass or the window is
    // closed (false unless `done` holds by then).
    bool serveUntil(const std::function<bool()>& done, unsigned long timeoutMilliseconds);

    xcb_window_t window() const { return topLevel; }
    xcb_window_t clientWindow() const { return client; }
    const XEmbedInfo& clientInfo() const { return info; }
    // How often the embedded window asked for the keyboard focus.
    int focusRequests() const { return focusRequestCount; }
    // Every size the view asked for.
    const std::vector<Steinberg::ViewRect>& resizeRequests() const;

private:
    bool embed(std::ostream& err);
    void serveOnce(unsigned long milliseconds);
    void handle(xcb_generic_event_t* event);
    void sendXEmbed(uint32_t message, uint32_t detail, uint32_t data1, uint32_t data2);
    // Takes the view off the window (when attached) and drops the window and connection.
    void tearDown(bool viewAttached);

    RunLoop runLoop {RunLoop::Clock::Real};
    std::unique_ptr<X11PlugFrame> plugFrame;
    Steinberg::IPlugView* view = nullptr;
    xcb_connection_t* connection = nullptr;
    xcb_window_t topLevel = 0;
    xcb_window_t client = 0;
    xcb_atom_t xembedAtom = 0;
    xcb_atom_t xembedInfoAtom = 0;
    xcb_atom_t protocolsAtom = 0;
    xcb_atom_t deleteWindowAtom = 0;
    XEmbedInfo info;
    int focusRequestCount = 0;
    bool userClosed = false;
};

// Attaches `view` to a new top-level window and serves it until the user closes the
// window (or `maxMilliseconds` pass, when not 0). False, with the reason on `err`,
// when no X display answers or the view or its window is refused.
bool runEditorWindow(Steinberg::IPlugView& view, std::ostream& err, unsigned long maxMilliseconds = 0);

} // namespace keltor::host
