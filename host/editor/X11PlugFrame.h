// The host's plug frame for a view in an X11 top-level window, following the resize
// handshake as the VST 3 SDK's editor host does: when the view asks, compare with the
// view's getSize (equal: nothing to do); else resize the window and grant the view its
// new size with onSize; then read getSize again and keep the window at what the view
// reports. Offers the host's run loop. Not reference counted: its owner keeps it alive
// while the view may use it.
#pragma once

#include "host/RunLoop.h"

#include "pluginterfaces/gui/iplugview.h"

#include <xcb/xcb.h>

#include <vector>

namespace keltor::host {

class X11PlugFrame : public Steinberg::IPlugFrame {
public:
    X11PlugFrame(xcb_connection_t* connection, xcb_window_t window, RunLoop& runLoop);
    virtual ~X11PlugFrame() = default;

    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // Every size the view asked for, in order.
    const std::vector<Steinberg::ViewRect>& resizeRequests() const { return requests; }

private:
    void resizeWindow(const Steinberg::ViewRect& size);

    xcb_connection_t* connection;
    xcb_window_t window;
    RunLoop& runLoop;
    std::vector<Steinberg::ViewRect> requests;
    bool resizing = false;
};

} // namespace keltor::host
